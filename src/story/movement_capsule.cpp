#include "story/movement_capsule.h"

#include "engine/object/game_object.h"
#include "engine/registry/registry.h"

namespace Mowl {

namespace {
engine::Component* capsuleOf(engine::GameObject* player) {
  if (!player) return nullptr;
  static const engine::TypeInfo* type = engine::Registry::global().find("CharacterController");
  return type ? player->getComponent(*type) : nullptr;
}
}  // namespace

void setMovementCapsuleEnabled(engine::GameObject* player, bool enabled) {
  if (engine::Component* capsule = capsuleOf(player)) capsule->setEnabled(enabled);
}

bool movementCapsuleEnabled(engine::GameObject* player) {
  engine::Component* capsule = capsuleOf(player);
  return capsule && capsule->enabled();
}

}  // namespace Mowl
