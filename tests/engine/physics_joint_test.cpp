// Loose joints between bodies and the ragdoll built of them: joined bodies keep their pivot
// together and swing no further than the limit, a joint lets go while either body is away, and
// a released ragdoll's parts fall as one loose body.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using namespace physics;

constexpr double kStep = 1.0 / 50.0;

struct World {
  TestEngine t;
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) t.frame(kStep);
  }
  GameObject* box(const std::string& name, Vec3 position, Vec3 size, bool body,
                  Transform* parent = nullptr) {
    GameObject* object = t->createObject(name, parent);
    object->transform().localPosition = position;
    object->addComponent<BoxCollider>()->size = size;
    if (body) object->addComponent<Rigidbody>();
    return object;
  }
  // A fixed block and a bar hanging below it, joined (or not) where they meet at y = 2.
  std::pair<GameObject*, GameObject*> pendulum(bool joined, float swingLimit = 45) {
    GameObject* top = box("Top", Vec3(0, 2.25f, 0), Vec3(0.5f), true);
    top->getComponent<Rigidbody>()->isKinematic = true;
    GameObject* bar = box("Bar", Vec3(0, 1.5f, 0), Vec3(0.2f, 1, 0.2f), true);
    if (joined) {
      auto* joint = bar->addComponent<Joint>();
      joint->connectedBody = top->getComponent<Rigidbody>();
      joint->anchor = Vec3(0, 0.5f, 0);
      joint->swingLimit = swingLimit;
    }
    return {top, bar};
  }
};

struct HangCase {
  const char* name;
  bool joined;
  float lowestY;  // where the bar's centre is after a second
  float highestY;
};

class JointHangTest : public ::testing::TestWithParam<HangCase> {};

TEST_P(JointHangTest, AJoinedBarHangsFromItsPivotAndALooseOneFalls) {
  const HangCase& c = GetParam();
  World w;
  auto [top, bar] = w.pendulum(c.joined);
  w.run(1.0);
  const float y = bar->transform().position().y;
  EXPECT_GE(y, c.lowestY);
  EXPECT_LE(y, c.highestY);
  EXPECT_EQ(bar->getComponent<Joint>() && bar->getComponent<Joint>()->isJoined(), c.joined);
}

INSTANTIATE_TEST_SUITE_P(Physics, JointHangTest,
                         ::testing::Values(HangCase{"Joined", true, 1.45f, 1.55f},
                                           HangCase{"Loose", false, -10.0f, -2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsJoint, ASwingStopsNearTheLimitAndThePivotHolds) {
  World w;
  auto [top, bar] = w.pendulum(true, 30);
  w.run(0.1);
  bar->getComponent<Rigidbody>()->addForce(Vec3(6, 0, 0), ForceMode::VelocityChange);
  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    w.run(kStep);
    const Vec3 down = bar->transform().rotation() * Vec3(0, -1, 0);
    widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
    const Vec3 pivot = bar->transform().transformPoint(Vec3(0, 0.5f, 0));
    EXPECT_LT(glm::length(pivot - Vec3(0, 2, 0)), 0.08f) << "step " << i;
  }
  // Free, the kick would carry it past the horizontal; the limit stops it with a little give.
  EXPECT_GT(widest, 20.0f);
  EXPECT_LT(widest, 45.0f);
}

TEST(PhysicsJoint, LetsGoWhileTheOtherBodyIsAwayAndJoinsAgainWhenItIsBack) {
  World w;
  auto [top, bar] = w.pendulum(true);
  w.run(0.1);
  auto* joint = bar->getComponent<Joint>();
  ASSERT_TRUE(joint->isJoined());
  top->setActive(false);
  EXPECT_FALSE(joint->isJoined());
  w.run(0.1);
  EXPECT_FALSE(joint->isJoined());
  top->setActive(true);
  w.run(kStep);
  EXPECT_TRUE(joint->isJoined());
  w.t->destroyImmediate(bar);
  w.run(0.1);  // a destroyed joint leaves nothing behind in the world
}

// A doll standing on the floor: hips with a spine, a neck (no part of its own) and a head, and
// two legs, on an object carrying an animator and a movement capsule.
struct Doll {
  World& w;
  GameObject* root;
  GameObject *hips, *spine, *neck, *head, *leftLeg, *rightLeg;
  Ragdoll* ragdoll;
  explicit Doll(World& world) : w(world) {
    w.box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false);
    root = w.t->createObject("Doll");
    root->addComponent<Animator>();
    root->addComponent<CharacterController>();
    auto bone = [&](const char* name, Transform* parent, Vec3 at) {
      GameObject* object = w.t->createObject(name, parent);
      object->transform().localPosition = at;
      return object;
    };
    hips = bone("Hips", &root->transform(), Vec3(0, 0.8f, 0));
    spine = bone("Spine", &hips->transform(), Vec3(0, 0.15f, 0));
    neck = bone("Neck", &spine->transform(), Vec3(0, 0.35f, 0));
    head = bone("Head", &neck->transform(), Vec3(0, 0.05f, 0));
    leftLeg = bone("LeftLeg", &hips->transform(), Vec3(0.12f, -0.05f, 0));
    rightLeg = bone("RightLeg", &hips->transform(), Vec3(-0.12f, -0.05f, 0));
    ragdoll = root->addComponent<Ragdoll>();
    auto part = [](GameObject* at, PartShape shape, Vec3 size, Vec3 center, float mass) {
      RagdollPart p;
      p.bone = at;
      p.shape = shape;
      p.size = size;
      p.center = center;
      p.mass = mass;
      return p;
    };
    // Listed children first, so the order of the list does not matter.
    ragdoll->parts = {
        part(head, PartShape::Sphere, Vec3(0.1f), Vec3(0, 0.1f, 0), 1),
        part(leftLeg, PartShape::Capsule, Vec3(0.06f, 0.7f, 0), Vec3(0, -0.35f, 0), 2),
        part(rightLeg, PartShape::Capsule, Vec3(0.06f, 0.7f, 0), Vec3(0, -0.35f, 0), 2),
        part(spine, PartShape::Box, Vec3(0.25f, 0.3f, 0.15f), Vec3(0, 0.15f, 0), 3),
        part(hips, PartShape::Box, Vec3(0.3f, 0.12f, 0.15f), Vec3(0), 3)};
  }
};

TEST(Ragdoll, StandsUntilReleasedThenItsPartsFallAsOneLooseBody) {
  World w;
  Doll doll(w);
  w.run(0.5);
  EXPECT_FLOAT_EQ(doll.head->transform().position().y, 1.35f);
  EXPECT_EQ(doll.head->getComponent<Rigidbody>(), nullptr);

  doll.ragdoll->Release();
  EXPECT_FALSE(doll.root->getComponent<Animator>()->enabled());
  EXPECT_FALSE(doll.root->getComponent<CharacterController>()->enabled());
  for (GameObject* part : {doll.hips, doll.spine, doll.head, doll.leftLeg, doll.rightLeg})
    EXPECT_NE(part->getComponent<Rigidbody>(), nullptr) << part->name;
  EXPECT_EQ(doll.neck->getComponent<Rigidbody>(), nullptr);
  // Each part hangs from the nearest listed part above it; the hips from nothing.
  EXPECT_EQ(doll.hips->getComponent<Joint>(), nullptr);
  EXPECT_EQ(doll.head->getComponent<Joint>()->connectedBody.get(),
            doll.spine->getComponent<Rigidbody>());
  EXPECT_EQ(doll.leftLeg->getComponent<Joint>()->connectedBody.get(),
            doll.hips->getComponent<Rigidbody>());

  doll.hips->getComponent<Rigidbody>()->addForce(Vec3(0.5f, 0, 0), ForceMode::VelocityChange);
  w.run(3.0);
  EXPECT_LT(doll.head->transform().position().y, 0.6f);  // slumped
  EXPECT_GT(doll.head->transform().position().y, 0.0f);  // on the floor, not through it
  // Still in one piece: the head stays by the spine's top, the legs by the hips.
  const Vec3 spineTop = doll.spine->transform().transformPoint(Vec3(0, 0.4f, 0));
  EXPECT_LT(glm::length(doll.head->transform().position() - spineTop), 0.12f);
  EXPECT_LT(glm::length(doll.leftLeg->transform().position() -
                        doll.hips->transform().transformPoint(Vec3(0.12f, -0.05f, 0))),
            0.08f);

  doll.ragdoll->Release();  // once only
  EXPECT_EQ(doll.head->getComponents<Rigidbody>().size(), 1u);
}

}  // namespace
}  // namespace engine::testing
