#pragma once
// A humanoid's limbs reaching for targets: each of the four effectors (hands, feet) pulls its
// limb's end towards a target object by a position weight and turns it to the target's rotation
// by a rotation weight. Solved after animation every frame, from the animated pose, so weights
// of 0 leave the animation untouched. Bones are found by their standard names below the rig root.
//   {"type": "FullBodyIK", "rightHand": {"target": "Basket/RightGrip", "positionWeight": 1}}
#include "engine/animation/ik/human_bones.h"
#include "engine/animation/ik/pose_memo.h"
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {

enum class Limb { LeftHand, RightHand, LeftFoot, RightFoot };

struct IKEffector {
  Ref<GameObject> target;  // none: the limb keeps its animated pose
  float positionWeight = 0;
  float rotationWeight = 0;
};

class FullBodyIK : public Component {
 public:
  IKEffector leftHand;
  IKEffector rightHand;
  IKEffector leftFoot;
  IKEffector rightFoot;
  Ref<GameObject> rigRoot;  // the skeleton's top; none: this object

  IKEffector& effector(Limb limb);
  // The root, middle and end bone of a limb; null when the skeleton lacks one.
  Transform* bone(Limb limb, int joint);

  // Run by the IK pass: moves the limbs, remembering the pose it started from.
  void solve();
  // Puts the limbs back to the pose solve() started from.
  void restorePose() { memo_.restore(); }

  void onActive() override;
  void onInactive() override;

 private:
  PoseMemo memo_;
};

}  // namespace engine
