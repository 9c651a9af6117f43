/*
 * Switches the player's capsule on or off and reads its state, taking a missing player or capsule
 * as nothing to do, or as off.
 */
#include "story/movement_capsule.h"

#include "engine/object/game_object.h"
#include "engine/physics/character_controller.h"
#include "story/player_controller.h"

namespace Mowl {

void setMovementCapsuleEnabled(engine::GameObject* player, bool enabled) {
  if (!player) return;
  auto* capsule = player->getComponent<engine::physics::CharacterController>();
  if (!capsule) return;
  // Read before the switch: the camera snaps only on a change from off to on, so enabling twice
  // leaves the view alone.
  const bool wasEnabled = capsule->enabled();
  capsule->setEnabled(enabled);
  if (enabled && !wasEnabled)
    if (auto* controller = player->getComponent<PlayerController>()) controller->SnapCamera();
}

bool movementCapsuleEnabled(engine::GameObject* player) {
  auto* capsule = player ? player->getComponent<engine::physics::CharacterController>() : nullptr;
  return capsule && capsule->enabled();
}

}  // namespace Mowl
