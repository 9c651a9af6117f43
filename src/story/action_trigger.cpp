/*
 * Both components pass a state name to one helper, which cross-fades an animator to it on the
 * "Action" layer. Their first frame fills in the animator and layer where those were left unset.
 * The player's form then waits for a call, while the AI form goes on to play its own `action`.
 */
#include "story/action_trigger.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "story/game_manager.h"

namespace Mowl {

namespace {
void crossFade(engine::Animator* animator, int layer, const std::string& state,
               const engine::Component& from) {
  if (!animator)
    return engine::debugLog("\"" + from.gameObject().path() + "\": no animator to play \"" + state +
                            "\" on");
  // A negative layer is looked up at each call, so SetAction works before the first frame too,
  // provided the animator is set.
  if (layer < 0) layer = actionLayerOf(animator);
  if (layer < 0)
    return engine::debugLog("\"" + animator->gameObject().path() +
                            "\": its animator has no \"Action\" layer for \"" + state + "\"");
  animator->CrossFade(state, kActionCrossFade, layer);
}
}  // namespace

int actionLayerOf(const engine::Animator* animator) {
  return animator ? animator->GetLayerIndex("Action") : -1;
}

void ActionTrigger::onFirstFrame() {
  if (!playerAnim)
    if (GameManager* session = GameManager::Instance()) playerAnim = session->player;
  // Comes after the animator is settled, since the index is read from it.
  if (actionLayer < 0) actionLayer = actionLayerOf(playerAnim);
}

void ActionTrigger::SetAction() { SetAction(animState); }

void ActionTrigger::SetAction(std::string action) {
  crossFade(playerAnim, actionLayer, action, *this);
}

void ActionTriggerAI::onFirstFrame() {
  if (!animatorAI) animatorAI = gameObject().getComponent<engine::Animator>();
  if (actionLayer < 0) actionLayer = actionLayerOf(animatorAI);
  SetAction();
}

void ActionTriggerAI::SetAction() { SetAction(action); }

void ActionTriggerAI::SetAction(std::string state) {
  crossFade(animatorAI, actionLayer, state, *this);
}

}  // namespace Mowl
