/*
 * Passes calls from scene events on to the session's managers and the HUD, looking each one up at
 * the moment of the call and dropping the request when it is absent. Control runs both ways with
 * GameManager: its SkipLevel comes through here to reach the LevelManager, while gliding and
 * teleporting go from here to it. A failed claim in onCreated only marks a duplicate, which is
 * destroyed on its first frame.
 */
#include "story/instance_manager.h"

#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "story/action_trigger.h"
#include "story/character_manager.h"
#include "story/game_manager.h"
#include "story/items_manager.h"
#include "story/level_manager.h"
#include "story/particles_fx_manager.h"
#include "story/session_singleton.h"
#include "story/ui_manager.h"

namespace Mowl {

InstanceManager* InstanceManager::Instance() {
  return sessionInstance<InstanceManager>("InstanceManager");
}

void InstanceManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void InstanceManager::onFirstFrame() {
  if (duplicate_) engine().destroy(&gameObject());
}

void InstanceManager::GiveHint(std::string str) {
  if (auto* hud = UI_Manager::Instance()) hud->GiveHint(std::move(str));
}

void InstanceManager::BonusLevelTrigger() {
  // The header is only switched on; no method here hides it again.
  if (auto* hud = UI_Manager::Instance(); hud && hud->bonusLevelHeader)
    hud->bonusLevelHeader->setActive(true);
}

void InstanceManager::ParkModeTrigger() {
  if (auto* hud = UI_Manager::Instance(); hud && hud->parkModeHeader)
    hud->parkModeHeader->setActive(true);
}

void InstanceManager::LerpToTransform(engine::GameObject* t) {
  // GameManager ignores a null `t`, for gliding and for teleporting, so neither forwarder checks
  // it.
  if (auto* session = GameManager::Instance()) session->LerpToTransform(t);
}

void InstanceManager::ActivateCatItem(int num) {
  // Numbers count from 0. One outside the list still hides the current cat item and then shows
  // none.
  if (auto* items = ItemsManager::Instance()) items->ActivateCatItem(num);
}

void InstanceManager::DeactivateCatItems() {
  if (auto* items = ItemsManager::Instance()) items->DeactivateCatItems();
}

void InstanceManager::ActivateGirlItem(int num) {
  if (auto* items = ItemsManager::Instance()) items->ActivateGirlItem(num);
}

void InstanceManager::DeactivateGirlItems() {
  if (auto* items = ItemsManager::Instance()) items->DeactivateGirlItems();
}

void InstanceManager::GameplayMusicState(bool state) {
  // Only the volume is written; the source is neither stopped nor restarted, so false followed by
  // true does not begin the track again.
  if (gameplayMusic) gameplayMusic->volume = state ? 1.0f : 0.0f;
}

void InstanceManager::SetAction(std::string str) {
  auto* session = GameManager::Instance();
  engine::GameObject* player = session ? session->playerObject() : nullptr;
  // A missing session, player or ActionTrigger gives null at its step and ends in the same log
  // line. `str` is moved from only when an ActionTrigger was found, so the log can still print it.
  if (auto* actions = player ? player->getComponent<ActionTrigger>() : nullptr)
    actions->SetAction(std::move(str));
  else
    engine::debugLog("Mowl.InstanceManager: the player has no ActionTrigger to play \"" + str +
                     "\"");
}

void InstanceManager::ChangeCharacter(int key) {
  if (auto* characters = CharacterManager::Instance()) characters->ChangeCharacter(key);
}

void InstanceManager::SkipLevel() {
  // Leaves GameManager's levelSkipped alone; a caller that wants the skip marked goes through
  // GameManager::SkipLevel, which sets it and then calls this.
  if (auto* levels = LevelManager::Instance()) levels->_LevelComplete();
}

void InstanceManager::JoystickandRun(bool state) {
  if (auto* hud = UI_Manager::Instance()) hud->JoystickandRun(state);
}

void InstanceManager::ShowPFX(int i) {
  if (auto* effects = ParticlesFX_Manager::Instance()) effects->ShowPFX(i);
}

void InstanceManager::TeleportPlayer(engine::GameObject* t) {
  if (auto* session = GameManager::Instance()) session->TeleportPlayer(t);
}

}  // namespace Mowl
