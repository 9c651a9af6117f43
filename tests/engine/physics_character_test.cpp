// The walking capsule: floors, walls, steps and slopes, with gravity applied by the walker.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using namespace physics;

// Walks a CharacterController through small courses of boxes and checks where its feet stop. Yard
// owns the engine, a floor and the cat; its walk method works out a fall speed, passes one step's
// displacement to Move, and then runs a frame of the same length. The expected positions rely on
// the controller's default capsule being 0.5 in radius and 2 tall. Fall speed lives in Yard and
// carries over from one walk to the next, so a test that moves the cat by other means has to set
// it.
constexpr float kStep = 1.0f / 50.0f;

struct Yard {
  TestEngine t;
  GameObject* cat = nullptr;
  CharacterController* controller = nullptr;
  // Metres per second, positive downward.
  float fallSpeed = 0;
  Yard() {
    block("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    cat = t->createObject("Cat");
    controller = cat->addComponent<CharacterController>();
    // Half the capsule's height of 2, so its bottom is at the object's origin and feet() can be
    // compared directly with floor heights.
    controller->center = Vec3(0, 1, 0);  // the object stands at the feet
  }
  // Angles are in degrees; a positive z angle raises the +x end, which makes a ramp that climbs in
  // the walking direction.
  GameObject* block(const char* name, Vec3 position, Vec3 size, Vec3 euler = Vec3(0)) {
    GameObject* object = t->createObject(name);
    object->transform().localPosition = position;
    object->transform().setLocalEulerAngles(euler);
    object->addComponent<BoxCollider>()->size = size;
    return object;
  }
  // Walks at `velocity` (horizontal) for `seconds`, falling as a walking controller does: pressed
  // down while grounded, gaining 9.81 m/s of fall speed per second in the air.
  void walk(Vec3 velocity, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) {
      // Grounded refers to the previous Move. The 1 m/s kept on the ground presses the capsule
      // down by 0.02 m a step, so the next Move meets the floor again; with no downward part it
      // could lose the ground between steps. Past a ledge, falling builds up from that 1 m/s.
      fallSpeed = controller->isGrounded() ? 1.0f : fallSpeed + 9.81f * kStep;
      // Move takes a displacement, not a velocity: 2 m/s becomes 0.04 m per step.
      controller->Move((velocity - Vec3(0, fallSpeed, 0)) * kStep);
      t.frame(kStep);
    }
  }
  Vec3 feet() const { return cat->transform().position(); }
};

// `build` adds obstacles to the yard before the cat first moves, and `check` reads the end state.
struct WalkCase {
  const char* name;
  std::function<void(Yard&)> build;
  Vec3 velocity;
  std::function<void(Yard&)> check;  // after 2 s of walking
};

class PhysicsCharacterWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PhysicsCharacterWalk, EndsWhereExpected) {
  const WalkCase& c = GetParam();
  Yard yard;
  c.build(yard);
  // Ten steps of pressing down, since the cat counts as grounded only once a Move has met the
  // floor. Courses must therefore leave ground at height 0 under the start.
  yard.walk(Vec3(0), 0.2f);  // settle on the floor
  ASSERT_TRUE(yard.controller->isGrounded());
  ASSERT_NEAR(yard.feet().y, 0.0f, 0.05f);
  yard.walk(c.velocity, 2.0f);
  c.check(yard);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsCharacterWalk,
    ::testing::Values(
        WalkCase{"AlongTheFloor", [](Yard&) {}, Vec3(2, 0, 0),
                 [](Yard& y) {
                   // 2 m/s for 2 s; the cases below that reach x = 4 have lost no distance to
                   // their obstacle.
                   EXPECT_NEAR(y.feet().x, 4.0f, 0.05f);
                   EXPECT_NEAR(y.feet().y, 0.0f, 0.05f);
                   EXPECT_TRUE(y.controller->isGrounded());
                   EXPECT_NEAR(y.controller->velocity().x, 2.0f, 0.05f);
                 }},
        WalkCase{"StopsAtAWall",
                 [](Yard& y) { y.block("Wall", Vec3(2.25f, 1.5f, 0), Vec3(0.5f, 3, 10)); },
                 Vec3(2, 0, 0),
                 [](Yard& y) {
                   // The wall's near face is at 2.25 - 0.25 = 2.0, less the radius of 0.5 gives
                   // 1.5. The strict limit on the next line means the capsule stops just short of
                   // touching.
                   EXPECT_NEAR(y.feet().x, 1.5f, 0.05f);
                   EXPECT_LT(y.feet().x, 1.5f);
                   EXPECT_TRUE(y.controller->isGrounded());
                   EXPECT_TRUE(hasFlag(y.controller->collisionFlags(), CollisionFlags::Sides));
                 }},
        WalkCase{"SlidesAlongAWall",
                 [](Yard& y) { y.block("Wall", Vec3(2.25f, 1.5f, 0), Vec3(0.5f, 3, 20)); },
                 Vec3(1.5f, 0, 1.5f),
                 [](Yard& y) {
                   // x is blocked after about 1 s, but z should go on at 1.5 m/s towards 3. A
                   // walker that stuck to the wall would stop near z = 1.5.
                   EXPECT_NEAR(y.feet().x, 1.5f, 0.05f);
                   EXPECT_GT(y.feet().z, 2.5f);
                 }},
        WalkCase{"ClimbsALowStep",
                 [](Yard& y) { y.block("Step", Vec3(6.5f, 0.1f, 0), Vec3(10, 0.2f, 10)); },
                 Vec3(2, 0, 0),
                 [](Yard& y) {
                   // The step begins at 6.5 - 5 = 1.5 and its top is at 0.2. Reaching x = 4 shows
                   // that climbing does not slow the walk.
                   EXPECT_NEAR(y.feet().x, 4.0f, 0.1f);
                   EXPECT_NEAR(y.feet().y, 0.2f, 0.05f);
                   EXPECT_TRUE(y.controller->isGrounded());
                 }},
        // A slow walk reaches the rounded edge of the step only part way over it.
        WalkCase{"ClimbsALowStepSlowly",
                 [](Yard& y) { y.block("Step", Vec3(6.5f, 0.1f, 0), Vec3(10, 0.2f, 10)); },
                 Vec3(0.8f, 0, 0),
                 [](Yard& y) {
                   // 0.8 m/s for 2 s ends at 1.6, just 0.1 past the edge at 1.5, yet the feet must
                   // already be at full step height.
                   EXPECT_NEAR(y.feet().x, 1.6f, 0.1f);
                   EXPECT_NEAR(y.feet().y, 0.2f, 0.05f);
                   EXPECT_TRUE(y.controller->isGrounded());
                 }},
        WalkCase{"StopsAtAHighStep",
                 [](Yard& y) { y.block("Step", Vec3(6.5f, 0.3f, 0), Vec3(10, 0.6f, 10)); },
                 Vec3(2, 0, 0),
                 [](Yard& y) {
                   // The top at 0.6 is too high to climb, so the face at 1.5 acts as a wall and
                   // stops the centre one radius before it, at 1.0.
                   EXPECT_NEAR(y.feet().x, 1.0f, 0.05f);
                   EXPECT_NEAR(y.feet().y, 0.0f, 0.05f);
                 }},
        WalkCase{"WalksUpAGentleRamp",
                 [](Yard& y) { y.block("Ramp", Vec3(3, 0, 0), Vec3(4, 0.2f, 4), Vec3(0, 0, 20)); },
                 Vec3(2, 0, 0),
                 [](Yard& y) {
                   // The ramp's lower half is buried in the floor and its surface comes out near x
                   // = 2.7, so there is no ledge at its foot. At 20 degrees the surface is about
                   // 0.47 high at x = 4; the limits allow for some distance lost on the slope.
                   EXPECT_GT(y.feet().x, 3.5f);
                   EXPECT_GT(y.feet().y, 0.3f);
                   EXPECT_TRUE(y.controller->isGrounded());
                 }},
        WalkCase{"DoesNotClimbASteepRamp",
                 [](Yard& y) { y.block("Ramp", Vec3(3, 0, 0), Vec3(4, 0.2f, 4), Vec3(0, 0, 60)); },
                 Vec3(2, 0, 0),
                 [](Yard& y) {
                   // At 60 degrees the surface leaves the floor near x = 2.9, and the round
                   // capsule touches it at about 2.6. The height limit catches a walker that
                   // creeps up the slope.
                   EXPECT_LT(y.feet().x, 3.0f);
                   EXPECT_LT(y.feet().y, 0.35f);
                 }},
        WalkCase{"FallsOffALedge",
                 [](Yard& y) {
                   // The destroy is only queued here and takes effect during the settling frames.
                   // The ledge's top is at 0 like the floor's, so the cat stays supported when the
                   // floor goes.
                   y.t->destroy(y.t->findByPath("Floor"));
                   y.block("Ledge", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
                   y.block("Pit", Vec3(0, -3.5f, 0), Vec3(40, 1, 40));
                 },
                 Vec3(2, 0, 0),
                 [](Yard& y) {
                   // The cat passes the ledge's edge at x = 2 after about 1 s. The 3 m drop to the
                   // pit's top at -3 takes about 0.7 s, so it has landed before the walk ends.
                   EXPECT_NEAR(y.feet().y, -3.0f, 0.05f);
                   EXPECT_GT(y.feet().x, 3.0f);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsCharacter, JumpHitsTheCeilingAndLandsAgain) {
  Yard yard;
  yard.block("Ceiling", Vec3(0, 2.75f, 0), Vec3(10, 0.5f, 10));
  yard.walk(Vec3(0), 0.2f);
  // One Move asks for 1 m, but the head, at 2, has just 0.5 m to the ceiling.
  CollisionFlags flags = yard.controller->Move(Vec3(0, 1.0f, 0));
  EXPECT_TRUE(hasFlag(flags, CollisionFlags::Above));
  EXPECT_NEAR(yard.feet().y, 0.5f, 0.05f) << "the head stops under the ceiling at 2.5";
  // Settling left 1 m/s here; clearing it makes the fall start from rest. The 0.5 m down takes
  // about 0.3 s of the walk.
  yard.fallSpeed = 0;
  yard.walk(Vec3(0), 1.0f);
  EXPECT_NEAR(yard.feet().y, 0.0f, 0.05f);
}

TEST(PhysicsCharacter, SetsOffTriggersItWalksThrough) {
  struct Counter : Component, ContactHandler {
    int enters = 0, exits = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerExit(Collider&) override { ++exits; }
  };
  Yard yard;
  GameObject* mat = yard.block("Mat", Vec3(2, 0.5f, 0), Vec3(1, 1, 4));
  mat->getComponent<BoxCollider>()->isTrigger = true;
  // The counter sits on the mat, so the callbacks must reach the trigger's own object. The mat
  // spans x = 1.5 to 2.5; with a radius of 0.5 the cat enters near x = 1 and is out again near 3,
  // before it stops at 4.
  auto* counter = mat->addComponent<Counter>();
  yard.walk(Vec3(2, 0, 0), 2.0f);
  EXPECT_EQ(counter->enters, 1);
  EXPECT_EQ(counter->exits, 1);
  EXPECT_NEAR(yard.feet().x, 4.0f, 0.05f) << "a trigger does not stop the walk";
}

TEST(PhysicsCharacter, RollingBallBumpsIntoTheStandingCat) {
  Yard yard;
  GameObject* ball = yard.t->createObject("Ball");
  ball->transform().localPosition = Vec3(3, 0.3f, 0);
  ball->addComponent<SphereCollider>()->radius = 0.3f;
  ball->addComponent<Rigidbody>()->setVelocity(Vec3(-3, 0, 0));
  // Standing still, the cat is still pressed down by Move while the frames roll the ball.
  // Unhindered, the ball would cover 6 m and end near x = -3.
  yard.walk(Vec3(0), 2.0f);
  EXPECT_GT(ball->transform().position().x, 0.6f) << "it met the capsule (0.8 apart) and stayed";
  EXPECT_NEAR(yard.feet().x, 0.0f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
