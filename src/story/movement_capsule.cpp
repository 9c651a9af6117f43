#include "story/movement_capsule.h"

#include "engine/object/game_object.h"
#include "engine/physics/character_controller.h"

namespace Mowl {

void setMovementCapsuleEnabled(engine::GameObject* player, bool enabled) {
  if (!player) return;
  if (auto* capsule = player->getComponent<engine::physics::CharacterController>())
    capsule->setEnabled(enabled);
}

bool movementCapsuleEnabled(engine::GameObject* player) {
  auto* capsule = player ? player->getComponent<engine::physics::CharacterController>() : nullptr;
  return capsule && capsule->enabled();
}

}  // namespace Mowl
