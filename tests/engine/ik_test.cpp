// The humanoid IK: the two-bone reach, effector weights over the animated pose, finger posing,
// and bones found by their standard names below a character's rig.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/ik/full_body_ik.h"
#include "engine/animation/ik/hand_poser.h"
#include "engine/animation/ik/human_bones.h"
#include "engine/animation/ik/two_bone_solver.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

// Builds a small skeleton in a test engine, runs the IK code on it and compares world positions
// and rotations with ones worked out by hand. The Arm fixture serves the solver, effector and
// poser tests: the first calls the solver directly, while the component tests set their inputs and
// run a frame before they look. Disabling a component is checked without a further frame, since it
// has to restore the pose at once. The bone lookup test builds its own characters.
constexpr float kNear = 1e-3f;

// A right arm hanging straight down from the shoulder at (-0.2, 1.4, 0): 0.3 m upper arm,
// 0.3 m forearm, a hand with one finger.
struct Arm : ::testing::Test {
  TestEngine t;
  GameObject* body = nullptr;
  Transform* shoulder = nullptr;
  Transform* elbow = nullptr;
  Transform* hand = nullptr;
  Transform* finger = nullptr;

  // The position is in the parent's space and the rotation stays as created, so the offsets in
  // SetUp add up: the hand ends at (-0.2, 0.8, 0) in the world.
  Transform* add(const char* name, Transform* parent, Vec3 at) {
    GameObject* made = t->createObject(name, parent);
    made->transform().localPosition = at;
    return &made->transform();
  }
  void SetUp() override {
    body = t->createObject("Body");
    Transform* chest = add("Chest", &body->transform(), {0, 1.2f, 0});
    shoulder = add("RightUpperArm", chest, {-0.2f, 0.2f, 0});
    elbow = add("RightLowerArm", shoulder, {0, -0.3f, 0});
    hand = add("RightHand", elbow, {0, -0.3f, 0});
    finger = add("RightIndexProximal", hand, {0, -0.05f, 0});
  }
  void expectNear(const Vec3& actual, const Vec3& wanted, float tolerance = kNear) {
    EXPECT_NEAR(glm::distance(actual, wanted), 0.0f, tolerance)
        << "at (" << actual.x << ", " << actual.y << ", " << actual.z << "), wanted (" << wanted.x
        << ", " << wanted.y << ", " << wanted.z << ")";
  }
  // A solver that moved the joints instead of turning them could hit the target with a stretched
  // arm; this catches that.
  void expectLengthsKept() {
    EXPECT_NEAR(glm::distance(shoulder->position(), elbow->position()), 0.3f, kNear);
    EXPECT_NEAR(glm::distance(elbow->position(), hand->position()), 0.3f, kNear);
  }
};

// A target is reachable when it lies within 0.3 + 0.3 = 0.6 m of the shoulder. InFront is offset
// by (0, -0.1, 0.35), about 0.36 m, while OutOfReach is 2 m away.
struct ReachCase {
  const char* name;
  Vec3 target;
  bool reachable;
};

class TwoBoneReach : public Arm, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(TwoBoneReach, TheHandReachesOrPointsAtTheTargetWithTheElbowTowardsTheHint) {
  const ReachCase& c = GetParam();
  const Vec3 hint(0, -1, -1);  // elbow down and back
  solveTwoBone(*shoulder, *elbow, *hand, c.target, hint);
  expectLengthsKept();
  const Vec3 root = shoulder->position();
  if (c.reachable) {
    expectNear(hand->position(), c.target);
  } else {
    // Beyond reach the arm is straight along the line to the target: for OutOfReach the hand
    // belongs at (-0.2, 1.4, 0.6).
    expectNear(hand->position(), root + glm::normalize(c.target - root) * 0.6f, 2e-3f);
  }
  // The elbow sits off the shoulder-to-target line on the hint's side.
  const Vec3 line = glm::normalize(c.target - root);
  // Subtracting the part along the line leaves the elbow's sideways offset. The hint is treated
  // alike, so a positive dot product means both lie on the same side.
  const Vec3 off = (elbow->position() - root) - line * glm::dot(elbow->position() - root, line);
  const Vec3 hintAcross = hint - line * glm::dot(hint, line);
  // A straight arm has next to no sideways offset, so its sign would mean nothing.
  if (c.reachable) {
    EXPECT_GT(glm::dot(off, hintAcross), 0.0f);
  }

  // Solving again from the solved pose changes nothing; from there a bent arm reaches anew.
  const Vec3 before = elbow->position();
  solveTwoBone(*shoulder, *elbow, *hand, c.target, hint);
  expectNear(elbow->position(), before);
  // About 0.39 m from the shoulder, so within reach even when the arm starts out straight.
  const Vec3 next(-0.2f, 1.15f, 0.3f);
  solveTwoBone(*shoulder, *elbow, *hand, next, hint);
  expectLengthsKept();
  expectNear(hand->position(), next);
}

INSTANTIATE_TEST_SUITE_P(Ik, TwoBoneReach,
                         ::testing::Values(ReachCase{"InFront", {-0.2f, 1.3f, 0.35f}, true},
                                           ReachCase{"AcrossTheChest", {0.05f, 1.25f, 0.25f}, true},
                                           ReachCase{
                                               "CloseToTheShoulder", {-0.2f, 1.35f, 0.12f}, true},
                                           ReachCase{"Overhead", {-0.25f, 1.9f, 0.1f}, true},
                                           ReachCase{"OutOfReach", {-0.2f, 1.4f, 2.0f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An effector is given as target, position weight, rotation weight. The settings follow one
// another on the same component, which also shows that a solved pose is not taken as the next
// frame's starting pose.
TEST_F(Arm, AnEffectorPullsTheHandByItsPositionWeightAndTurnsItByItsRotationWeight) {
  auto* ik = body->addComponent<FullBodyIK>();
  GameObject* grip = t->createObject("Grip");
  grip->transform().localPosition = {-0.2f, 1.3f, 0.35f};
  grip->transform().localRotation = quatFromEuler({0, 90, 0});
  const Vec3 rest = hand->position();
  const Quat restRotation = hand->rotation();

  ik->rightHand = {grip, 1, 0};
  t.frame();
  expectNear(hand->position(), grip->transform().position());
  EXPECT_NEAR(glm::dot(hand->rotation(), restRotation), 1.0f, 1e-4f) << "no rotation weight";

  // Halfway from the rest position (-0.2, 0.8, 0) to the grip is (-0.2, 1.05, 0.175). Blending
  // from the last solved pose would leave the hand at the grip.
  ik->rightHand = {grip, 0.5f, 0};
  t.frame();
  expectNear(hand->position(), glm::mix(rest, grip->transform().position(), 0.5f));

  ik->rightHand = {grip, 0, 1};  // turned to the target, left where it was
  t.frame();
  expectNear(hand->position(), rest);
  // A quaternion and its negation are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(hand->rotation(), grip->transform().rotation())), 1.0f, 1e-4f);

  ik->rightHand = {grip, 0, 0};  // no weight: the pose it had before any solve
  t.frame();
  expectNear(hand->position(), rest);
  EXPECT_NEAR(std::abs(glm::dot(hand->rotation(), restRotation)), 1.0f, 1e-4f);
}

TEST_F(Arm, SwitchingTheSolverOffPutsTheArmBackAndADestroyedTargetIsLetGo) {
  auto* ik = body->addComponent<FullBodyIK>();
  GameObject* grip = t->createObject("Grip");
  grip->transform().localPosition = {0, 1.0f, 0.4f};
  const Vec3 rest = hand->position();
  ik->rightHand = {grip, 1, 1};
  t.frame();
  // Without this the checks below would pass for a solver that did nothing.
  ASSERT_GT(glm::distance(hand->position(), rest), 0.1f);
  ik->setEnabled(false);
  expectNear(hand->position(), rest);

  ik->setEnabled(true);
  t.frame();
  t->destroy(grip);
  t.frames(2);
  expectNear(hand->position(), rest);
}

TEST_F(Arm, AHandPoserCopiesTheFingersOfItsPoseWhileEnabled) {
  auto* poser = hand->gameObject().addComponent<HandPoser>();
  GameObject* pose = t->createObject("GripPose");
  // Has the same name as the finger and sits directly below the pose root, as the finger does
  // below the hand.
  GameObject* curled = t->createObject("RightIndexProximal", &pose->transform());
  curled->transform().localRotation = quatFromEuler({0, 0, -70});
  t.frame();
  EXPECT_NEAR(std::abs(finger->localRotation.w), 1.0f, 1e-5f) << "no pose given yet";

  poser->poseRoot = pose;
  t.frame();
  EXPECT_NEAR(std::abs(glm::dot(finger->localRotation, curled->transform().localRotation)), 1.0f,
              1e-5f);
  poser->setEnabled(false);
  EXPECT_NEAR(std::abs(finger->localRotation.w), 1.0f, 1e-5f) << "the finger's own pose again";
}

TEST(HumanBones, AreFoundBelowTheAvatarsRigSoAnotherBodysPartOfTheSameNameIsSkipped) {
  TestEngine t;
  GameObject* player = t->createObject("Player");
  // The cat's Head is made first and sits nearer to the player than the girl's, so a plain search
  // from the player could well return the wrong one.
  GameObject* cat = t->createObject("Model", &player->transform());
  t->createObject("Head", &cat->transform());
  GameObject* girl = t->createObject("Girl", &player->transform());
  GameObject* hips = t->createObject("Hips", &girl->transform());
  GameObject* head = t->createObject("Head", &hips->transform());
  auto* animator = player->addComponent<Animator>();
  Avatar avatar;
  avatar.rig = "Girl";
  animator->avatar = &avatar;
  EXPECT_EQ(humanBone(*animator, HumanBone::Head), &head->transform());
  EXPECT_EQ(humanBone(*animator, HumanBone::LeftHand), nullptr);
  // The animator points at this local avatar, so the new rig name applies without assigning it
  // again. An unknown rig yields null, not a search of the whole player.
  avatar.rig = "Nobody";
  EXPECT_EQ(humanBone(*animator, HumanBone::Head), nullptr);
  EXPECT_EQ(parseHumanBone("RightLittleDistal"), HumanBone::RightLittleDistal);
  EXPECT_EQ(parseHumanBone("rightlittledistal"), std::nullopt);
}

}  // namespace
}  // namespace engine::testing
