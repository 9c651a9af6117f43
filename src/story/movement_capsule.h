#pragma once
// The player's movement capsule (its character-controller collider), switched off while the
// session loads and while the player is teleported.
namespace engine {
class GameObject;
}

namespace Mowl {

void setMovementCapsuleEnabled(engine::GameObject* player, bool enabled);
// False when the player has no capsule.
bool movementCapsuleEnabled(engine::GameObject* player);

}  // namespace Mowl
