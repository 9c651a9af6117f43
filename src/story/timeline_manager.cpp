/*
 * Passes cutscene requests on to the HUD or cutscene events of the moment and does nothing when
 * there is none; a duplicate manager is marked at creation and destroyed on its first frame.
 */
#include "story/timeline_manager.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "story/session_singleton.h"
#include "story/timeline_events.h"
#include "story/ui_manager.h"

namespace Mowl {

TimelineManager* TimelineManager::Instance() {
  return sessionInstance<TimelineManager>("TimelineManager");
}

void TimelineManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void TimelineManager::onFirstFrame() {
  if (duplicate_) engine().destroy(&gameObject());
}

void TimelineManager::TimelineState(bool state) {
  // Inverted: true means a cutscene runs, so the controls get false.
  if (UI_Manager* hud = UI_Manager::Instance()) hud->GameplayUIState(!state);
}

void TimelineManager::Skip() {
  if (TimelineEvents* events = TimelineEvents::instance()) events->Reward();
}

}  // namespace Mowl
