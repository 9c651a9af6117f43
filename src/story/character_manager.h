#pragma once
// Swaps the playable character: shows one body, and gives the player object that character's
// animation set, capsule size and camera target height, and the HUD its name and icons.
#include <vector>

#include "engine/object/component.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
namespace physics {
class CharacterController;
}
}  // namespace engine

namespace Mowl {

class CharacterAttributes;

class CharacterManager : public engine::Component {
 public:
  static CharacterManager* Instance();

  engine::GameObject* playerParent = nullptr;  // carries the capsule and the animator
  engine::Transform* camTarget = nullptr;
  std::vector<Mowl::CharacterAttributes*> CharacterAttributes;     // one per playable character
  engine::physics::CharacterController* charController = nullptr;  // taken from playerParent
  engine::Animator* animator = nullptr;                            // taken from playerParent

  // Shows the character whose key is `num` and applies its settings; a key no entry has leaves
  // every body hidden.
  void ChangeCharacter(int num);

  void onCreated() override;
  void onFirstFrame() override;

 private:
  void takePlayerParts();
  void apply(Mowl::CharacterAttributes& character);
  // The badge's icon and title: the cat's chosen name where the body wears the chosen skin.
  void showOnHud(const Mowl::CharacterAttributes& character);
  bool duplicate_ = false;
};

}  // namespace Mowl
