#pragma once
// Attaches an interaction object to the player, or to one of the player's bones, so it is
// carried along; and lets it go where it is.
#include "engine/animation/ik/human_bones.h"
#include "engine/object/component.h"

namespace engine {
class Animator;
}

namespace Mowl {

class IK_MakeChild : public engine::Component {
 public:
  engine::Animator* playerAnim = nullptr;  // taken from the session's player when attaching
  bool makeChild = false;                  // attach to the player object
  bool makeChildOfBone = false;            // attach to `bone` (wins when both are set)
  engine::HumanBone bone = engine::HumanBone::RightHand;

  // true: attach and sit exactly on the new parent (local zero), even with neither flag set;
  // false: detach, staying where it is in the world.
  void _MakeChild(bool state);
};

}  // namespace Mowl
