#pragma once
// An object the player's hands grip (a basket, a watering can): gripping attaches it through its
// IK_MakeChild, sends the character's hand effectors to the object's hand targets and holds the
// fingers in the object's poses; letting go undoes all of it and leaves the object where it is.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class FullBodyIK;
class HandPoser;
class Transform;
}  // namespace engine

namespace Mowl {

class IK_MakeChild;

class InteractionIK : public engine::Component {
 public:
  bool Manual = true;  // false: grips before the first frame
  // The gripping character is the player: with no Body given, it is looked up among the
  // player object's children.
  bool isPlayer = true;
  bool effectPosition = true;  // the grip drives the hands' position weights
  bool effectRotation = true;  // ... and their rotation weights
  engine::Ref<engine::FullBodyIK> Body;
  engine::Transform* rightHand = nullptr;  // hand targets; a missing one leaves that hand alone
  engine::Transform* leftHand = nullptr;
  engine::Ref<engine::HandPoser> rightHandPoser;
  engine::Ref<engine::HandPoser> leftHandPoser;
  engine::Transform* rightHandPoseTransform = nullptr;  // finger poses to copy
  engine::Transform* leftHandPoseTransform = nullptr;
  engine::Vec3 DefaultPos{0.0f};  // world pose at creation
  engine::Quat DefaultRot{1, 0, 0, 0};
  IK_MakeChild* makeChild = nullptr;  // the attacher on this object (made when none is given)

  // Grip (true) or let go (false): find the solver, attach or detach, set the hand effectors,
  // then the finger posers.
  void _SetIK(bool state);
  // Lets go and puts the object back where it was created.
  void Reset();

  void onCreated() override;
  void onFirstFrame() override;
};

}  // namespace Mowl
