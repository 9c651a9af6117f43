#pragma once
// The player's movement capsule (its character-controller collider), switched off while the
// session loads and while the player is teleported. Switching it back on puts the follow camera
// behind the player, wherever the player now stands.
namespace engine {
class GameObject;
}

namespace Mowl {

void setMovementCapsuleEnabled(engine::GameObject* player, bool enabled);
// False when the player has no capsule.
bool movementCapsuleEnabled(engine::GameObject* player);

}  // namespace Mowl
