#pragma once
// Holds a hand's fingers in a pose: while enabled and given a pose, every finger bone below the
// hand takes the local rotation of the same-named object below `poseRoot`. Applied after the
// limbs are solved, and undone before the next frame's animation like the IK.
#include "engine/animation/ik/pose_memo.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {

class HandPoser : public Component {
 public:
  Ref<GameObject> poseRoot;  // none: the fingers keep their own pose

  // Run by the IK pass.
  void pose();
  void restorePose() { memo_.restore(); }

  void onActive() override;
  void onInactive() override;

 private:
  void copyBelow(Transform& from);
  PoseMemo memo_;
};

}  // namespace engine
