/*
 * Both components raise their event through one delayed call; the conditional one first checks the
 * session's skip flag.
 */
#include "story/delay_trigger_event.h"

#include "story/game_manager.h"

namespace Mowl {

namespace {
void raiseLater(engine::Component& owner, float delay, engine::SceneEvent& event) {
  // The event is captured by reference, which relies on it being a member of `owner`, the
  // component that holds the wait.
  owner.invoke(delay, [&event] { event.invoke(); });
}
}  // namespace

void DelayTriggerEvent::TriggerDelayEvent() { raiseLater(*this, delay, DelayEvent); }

void DelayTriggerWithCondition::TriggerDelayEvent() {
  if (!LevelSkipped()) raiseLater(*this, delay, DelayEvent);
}

bool DelayTriggerWithCondition::LevelSkipped() {
  GameManager* session = GameManager::Instance();
  // With no session the flag reads false, so the event is still raised.
  wasLevelSkipped = session && session->levelSkipped;
  return wasLevelSkipped;
}

}  // namespace Mowl
