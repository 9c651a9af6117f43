#pragma once
// One playable character, on its body object (the object switched on while it is played): what
// the character switcher gives the player's animator, capsule, camera target and HUD.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {
class AnimatorController;
class Avatar;
}  // namespace engine

namespace Mowl {

class CharacterAttributes : public engine::Component {
 public:
  int key = 0;       // the number ChangeCharacter takes
  std::string name;  // shown in the HUD's player title
  // For a body that wears the chosen cat's skin: the title by "SelectedSkin", in place of `name`.
  std::vector<std::string> skinNames;
  // Images are drawn from named icon shapes (see the HUD's Image `icon`).
  std::string icon;
  engine::AnimatorController* animator = nullptr;
  engine::Avatar* avatar = nullptr;
  engine::Vec3 camTargetOffset{0.0f};  // local position of the camera target
  engine::Vec3 charCntrCenter{0.0f};   // the movement capsule
  float charCntrRadius = 0.3f;
  float charCntrHeight = 1.0f;
  std::string runIcon;
  std::string jumpIcon;
};

}  // namespace Mowl
