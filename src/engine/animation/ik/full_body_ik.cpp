/*
 * Pulls each limb's end towards its effector's target by turning bones. The component joins the
 * IkPass while active; the pass calls solve() late in the frame and restorePose() at the start of
 * the next, so solves don't pile up. For each limb, bones are looked up by name and their
 * rotations saved before the two-bone solver turns them.
 */
#include "engine/animation/ik/full_body_ik.h"

#include <algorithm>
#include <array>

#include "engine/animation/ik/ik_pass.h"
#include "engine/animation/ik/two_bone_solver.h"
#include "engine/engine.h"

namespace engine {

namespace {
struct LimbChain {
  std::array<HumanBone, 3> bones;
  Vec3 bendHint;  // in the character's frame: elbows down and back, knees forward
};

const LimbChain& chainOf(Limb limb) {
  // Rows are indexed by the Limb value, so they must stay in that enum's order.
  static const std::array<LimbChain, 4> chains = {{
      {{HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
       {0.3f, -1.0f, -0.6f}},
      {{HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
       {-0.3f, -1.0f, -0.6f}},
      {{HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot}, {0, 0, 1}},
      {{HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot}, {0, 0, 1}},
  }};
  return chains[static_cast<size_t>(limb)];
}

constexpr std::array<Limb, 4> kLimbs = {Limb::LeftHand, Limb::RightHand, Limb::LeftFoot,
                                        Limb::RightFoot};
}  // namespace

IKEffector& FullBodyIK::effector(Limb limb) {
  switch (limb) {
    case Limb::LeftHand:
      return leftHand;
    case Limb::RightHand:
      return rightHand;
    case Limb::LeftFoot:
      return leftFoot;
    case Limb::RightFoot:
      break;
  }
  return rightFoot;
}

Transform* FullBodyIK::bone(Limb limb, int joint) {
  GameObject* root = rigRoot ? rigRoot.get() : &gameObject();
  return findHumanBone(*root, chainOf(limb).bones.at(static_cast<size_t>(joint)));
}

void FullBodyIK::solve() {
  for (Limb limb : kLimbs) {
    const IKEffector& wanted = effector(limb);
    GameObject* target = wanted.target.get();
    const float toPosition = std::clamp(wanted.positionWeight, 0.0f, 1.0f);
    const float toRotation = std::clamp(wanted.rotationWeight, 0.0f, 1.0f);
    if (!target || (toPosition <= 0 && toRotation <= 0)) continue;
    Transform* upper = bone(limb, 0);
    Transform* middle = bone(limb, 1);
    Transform* end = bone(limb, 2);
    if (!upper || !middle || !end) continue;
    // Saved before the first turn, since the memo takes the rotation as it stands at the call.
    memo_.remember(*upper);
    memo_.remember(*middle);
    memo_.remember(*end);
    // The end's own world rotation, so the reach moves it without turning it.
    const Quat endRotation = end->rotation();
    if (toPosition > 0) {
      // A weight of 0.25 aims a quarter of the way from the animated end to the target.
      const Vec3 goal = glm::mix(end->position(), target->transform().position(), toPosition);
      solveTwoBone(*upper, *middle, *end, goal, transform().rotation() * chainOf(limb).bendHint);
    }
    // Needed even at rotation weight 0: turning the upper bones carried the end round with them,
    // and this puts its world rotation back.
    end->setRotation(glm::slerp(endRotation, target->transform().rotation(), toRotation));
  }
}

void FullBodyIK::onActive() { engine().system<IkPass>().add(*this); }

void FullBodyIK::onInactive() {
  // Undone here because the pass no longer reaches a removed solver in beginFrame().
  restorePose();
  if (auto* pass = engine().findSystem<IkPass>()) pass->remove(*this);
}

}  // namespace engine
