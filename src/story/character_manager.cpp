/*
 * ChangeCharacter hides the bodies, then apply shows the matching one and copies its settings to
 * the player's animator, capsule and camera target and to the HUD. The first frame only gathers
 * the player's parts and fills the HUD badge for a body that is already on. Targets that are not
 * set are skipped.
 */
#include "story/character_manager.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "story/character_attributes.h"
#include "story/game_manager.h"
#include "story/session_singleton.h"
#include "story/ui_manager.h"

namespace Mowl {

namespace {
// A HUD button shows its icon on its "Icon" child, or on itself when it has none.
void setButtonIcon(engine::GameObject* button, const std::string& icon) {
  if (!button) return;
  // The "Icon" child wins whenever it exists: if it has no Image, the button's own Image is not
  // tried and the icon stays as it was.
  engine::GameObject* holder = button->findChild("Icon");
  auto* image = (holder ? holder : button)->getComponent<engine::ui::Image>();
  if (image) image->icon = icon;
}
}  // namespace

CharacterManager* CharacterManager::Instance() {
  return sessionInstance<CharacterManager>("CharacterManager");
}

void CharacterManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void CharacterManager::onFirstFrame() {
  if (duplicate_) {
    engine().destroy(&gameObject());
    return;
  }
  // Only the badge is set for the starting body; its capsule, animator and camera offset stay as
  // the scene has them until ChangeCharacter runs.
  takePlayerParts();
  // The body on show from the start has its badge too, not only one switched to later.
  for (Mowl::CharacterAttributes* character : CharacterAttributes)
    if (character && character->gameObject().activeSelf()) showOnHud(*character);
}

void CharacterManager::showOnHud(const Mowl::CharacterAttributes& character) {
  UI_Manager* hud = UI_Manager::Instance();
  if (!hud) return;
  if (hud->playerIcon) hud->playerIcon->icon = character.icon;
  std::string title = character.name;
  const int skin = engine().store().GetInt("SelectedSkin", 0);
  // With two skin names, a stored 0 or 1 picks one of them, while 2 or -1 falls back to `name`. An
  // empty list falls back for every value.
  if (skin >= 0 && static_cast<size_t>(skin) < character.skinNames.size())
    title = character.skinNames[static_cast<size_t>(skin)];
  if (hud->playerTitle) hud->playerTitle->setText(title);
}

void CharacterManager::takePlayerParts() {
  if (!playerParent) return;
  // Fills only parts that are still empty, so ones assigned beforehand are kept. ChangeCharacter
  // calls this as well, because it may run before the first frame.
  if (!charController)
    charController = playerParent->getComponent<engine::physics::CharacterController>();
  if (!animator) animator = playerParent->getComponent<engine::Animator>();
}

void CharacterManager::ChangeCharacter(int num) {
  takePlayerParts();
  // Choosing the character already on show switches its body off and on again.
  for (Mowl::CharacterAttributes* character : CharacterAttributes)
    if (character) character->gameObject().setActive(false);
  bool found = false;
  for (Mowl::CharacterAttributes* character : CharacterAttributes)
    if (character && character->key == num) {
      // The search goes on after a match: if two entries share a key, both bodies are shown and
      // the later one's settings stand.
      apply(*character);
      found = true;
    }
  if (!found)
    engine::debugLog("Mowl.CharacterManager on \"" + gameObject().path() +
                     "\": no character has key " + std::to_string(num) + "; every body is hidden");
}

void CharacterManager::apply(Mowl::CharacterAttributes& character) {
  character.gameObject().setActive(true);
  // Keeps the session pointing at the body now on show.
  if (auto* session = GameManager::Instance()) session->playerMesh = &character.gameObject();
  showOnHud(character);
  UI_Manager* hud = UI_Manager::Instance();
  if (animator) {
    animator->avatar = character.avatar;
    animator->setController(character.animator);
  }
  if (camTarget) camTarget->localPosition = character.camTargetOffset;
  // All three capsule values are replaced together, so nothing of the previous character's size is
  // left over.
  if (charController) {
    charController->center = character.charCntrCenter;
    charController->radius = character.charCntrRadius;
    charController->height = character.charCntrHeight;
  }
  if (hud) {
    // An empty icon name is written too, which clears the previous character's icon.
    setButtonIcon(hud->runButton, character.runIcon);
    setButtonIcon(hud->jumpButton, character.jumpIcon);
  }
  engine::debugLog("Character Using: " + std::to_string(character.key));
}

}  // namespace Mowl
