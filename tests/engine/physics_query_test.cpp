// Ray casts and overlap tests against a small row of colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using namespace physics;

// Along +Z: a box at z = 3 (layer 1), a sphere at z = 6 (layer 2), a trigger at z = 1.5
// (layer 0), a capsule body at z = 9 (layer 4). All centred on the Z axis.
struct Row {
  // Owns the engine and, through it, the objects that add() makes. Each test builds its own Row,
  // so a moved object or a world step in one case cannot leak into another.
  TestEngine t;
  Row() {
    add("Box", 3, 1)->addComponent<BoxCollider>();
    add("Ball", 6, 2)->addComponent<SphereCollider>();
    auto* trigger = add("Gate", 1.5f, 0)->addComponent<BoxCollider>();
    trigger->isTrigger = true;
    // Thin along Z: the near face is at 1.5 - 0.1 = 1.4, which is the distance a ray from the
    // origin reports when triggers are asked for. It ends at 1.6, well short of the box's face at
    // 2.5.
    trigger->size = Vec3(2, 2, 0.2f);
    GameObject* pill = add("Pill", 9, 4);
    // The capsule lies along X, across the rays, so they meet its round side half a unit from the
    // centre: 8.5 from the front and 9.5 from behind.
    pill->addComponent<CapsuleCollider>()->direction = 0;
    // Without gravity the body stays on the Z axis even in a test that steps the world before it
    // queries.
    pill->addComponent<Rigidbody>()->useGravity = false;
  }
  GameObject* add(const char* name, float z, int layer) {
    GameObject* object = t->createObject(name);
    object->transform().localPosition = Vec3(0, 0, z);
    object->layer = layer;
    return object;
  }
  PhysicsWorld& physics() { return world(*t.engine); }
};

// One ray and the answer it should get. When expected is null the distance is not read.
struct RayCase {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  int mask;
  bool triggers;
  const char* expected;  // nullptr: no hit
  float distance;
};

class PhysicsRaycast : public ::testing::TestWithParam<RayCase> {};

// Casts the case's ray into a new Row, then checks name, distance, point and normal against each
// other. The direction is normalised here because distances are in world units whatever the length
// of the vector passed in.
TEST_P(PhysicsRaycast, FindsTheNearestAllowedHit) {
  const RayCase& c = GetParam();
  Row row;
  RaycastHit hit;
  const bool found =
      row.physics().raycast(c.origin, c.direction, c.maxDistance, c.mask, hit, c.triggers);
  if (!c.expected) {
    EXPECT_FALSE(found) << (found ? hit.gameObject->name : "");
    // A miss ends here, so the fields of hit are not read. The ZeroDirection case leaves here too,
    // before glm::normalize below would have to divide by a zero length.
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.gameObject->name, c.expected);
  EXPECT_EQ(hit.collider->gameObject().name, c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0,
              1e-3f);
  // A dot product of -1 means the surface faces straight back along the ray. That holds because
  // the cases that hit strike a face or a round side head on; a slanting hit added to the list
  // would need a different check.
  EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(c.direction)), -1.0f, 1e-3f);
}

constexpr int kAll = kAllLayers;
// Distances run to the near surface: 3 - 0.5 = 2.5 for the box, 6 - 0.5 = 5.5 for the ball, 20 -
// 9.5 = 10.5 for the pill from behind, and 5 - 0.5 = 4.5 down onto the ball. TooShort and
// JustLongEnough bracket 2.5 from both sides. In IgnoreRaycastLayerLeftOut the box is masked out
// by hand, so reaching the pill shows that the ball's layer 2 is absent from the default mask.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsRaycast,
    ::testing::Values(
        RayCase{"Nearest", {0, 0, 0}, {0, 0, 1}, 100, kAll, false, "Box", 2.5f},
        RayCase{"UnnormalisedDirection", {0, 0, 0}, {0, 0, 7}, 100, kAll, false, "Box", 2.5f},
        RayCase{"TriggersWhenAsked", {0, 0, 0}, {0, 0, 1}, 100, kAll, true, "Gate", 1.4f},
        RayCase{"MaskSkipsTheBox", {0, 0, 0}, {0, 0, 1}, 100, ~(1 << 1), false, "Ball", 5.5f},
        RayCase{"MaskOfOneLayer", {0, 0, 0}, {0, 0, 1}, 100, 1 << 4, false, "Pill", 8.5f},
        RayCase{"TooShort", {0, 0, 0}, {0, 0, 1}, 2.4f, kAll, false, nullptr, 0},
        RayCase{"JustLongEnough", {0, 0, 0}, {0, 0, 1}, 2.6f, kAll, false, "Box", 2.5f},
        RayCase{"FromTheOtherEnd", {0, 0, 20}, {0, 0, -1}, 100, kAll, false, "Pill", 10.5f},
        RayCase{"Beside", {3, 0, 0}, {0, 0, 1}, 100, kAll, true, nullptr, 0},
        RayCase{"Down", {0, 5, 6}, {0, -1, 0}, 100, kAll, false, "Ball", 4.5f},
        RayCase{"IgnoreRaycastLayerLeftOut",
                {0, 0, 0},
                {0, 0, 1},
                100,
                kDefaultRaycastLayers & ~(1 << 1),
                false,
                "Pill",
                8.5f},
        RayCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, 100, kAll, true, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A sphere of radius 0.25 swept along +Z unless the case says otherwise.
struct SphereCase {
  const char* name;
  Vec3 origin;
  float maxDistance;
  int mask;
  bool triggers;
  const char* ignore;    // an object whose colliders are passed through
  const char* expected;  // nullptr: no hit
  float distance;        // how far the centre gets
};

class PhysicsSphereCast : public ::testing::TestWithParam<SphereCase> {};

// Sweeps the sphere and checks how far its centre travels, not how far away the surface is. The
// direction is fixed to +Z, which the computation of the stopping centre below relies on.
TEST_P(PhysicsSphereCast, StopsWhereTheSphereFirstTouches) {
  const SphereCase& c = GetParam();
  Row row;
  RaycastHit hit;
  // A null ignore in the case passes null on, and nothing is skipped. A path that matched no
  // object would have to be spotted by the wrong hit it leads to.
  const GameObject* ignore = c.ignore ? row.t->findByPath(c.ignore) : nullptr;
  const bool found = row.physics().sphereCast(c.origin, 0.25f, Vec3(0, 0, 1), c.maxDistance, hit,
                                              c.mask, c.triggers, ignore);
  if (!c.expected) {
    EXPECT_FALSE(found) << (found ? hit.gameObject->name : "");
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.gameObject->name, c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 0.02f);  // box edges are rounded by Bullet's margin
  // The point touched lies on the sphere where it stopped.
  const Vec3 centre = c.origin + Vec3(0, 0, hit.distance);
  EXPECT_NEAR(glm::length(hit.point - centre), 0.25f, 0.02f);
}

// Head-on distances are the ray's less the radius: 2.5 - 0.25 = 2.25 for the box and 5.5 - 0.25 =
// 5.25 for the ball. At x = 0.6 the centre is 0.1 outside the box's edge, so it stops sqrt(0.25² -
// 0.1²) = 0.229 before the face, at 2.271. A sweep that starts inside the box does not report it
// and goes on to the ball, 5.25 - 3 = 2.25 away.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsSphereCast,
    ::testing::Values(
        SphereCase{"Nearest", {0, 0, 0}, 100, kAll, false, nullptr, "Box", 2.25f},
        // A ray this far aside misses the box; the sphere clips its edge.
        SphereCase{"WiderThanARay", {0.6f, 0, 0}, 100, kAll, false, nullptr, "Box", 2.271f},
        SphereCase{"TriggersWhenAsked", {0, 0, 0}, 100, kAll, true, nullptr, "Gate", 1.15f},
        SphereCase{"MaskSkipsTheBox", {0, 0, 0}, 100, ~(1 << 1), false, nullptr, "Ball", 5.25f},
        SphereCase{"IgnoredObject", {0, 0, 0}, 100, kAll, false, "Box", "Ball", 5.25f},
        SphereCase{"StartsInsideTheBox", {0, 0, 3}, 100, kAll, false, nullptr, "Ball", 2.25f},
        SphereCase{"TooShort", {0, 0, 0}, 2.2f, kAll, false, nullptr, nullptr, 0},
        SphereCase{"ABody", {0, 0, 0}, 100, 1 << 4, false, nullptr, "Pill", 8.25f},
        SphereCase{"Beside", {3, 0, 0}, 100, kAll, true, nullptr, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The names are compared unsorted, since nearest first is part of what is tested. The gate is in
// the list because triggers are asked for.
TEST(PhysicsQuery, RaycastAllListsEveryHitNearestFirst) {
  Row row;
  std::vector<std::string> names;
  for (const RaycastHit& hit : row.physics().raycastAll(Vec3(0), Vec3(0, 0, 1), 100, kAll, true))
    names.push_back(hit.gameObject->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Gate", "Box", "Ball", "Pill"}));
  const auto hits = row.physics().raycastAll(Vec3(0), Vec3(0, 0, 1), 100, kAll, true);
  // Has to stop the test on failure, because the next line indexes the fourth hit. That one is the
  // pill, the only object in the row with a Rigidbody.
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[3].rigidbody, row.t->findByPath("Pill")->getComponent<Rigidbody>());
}

// No frame runs between the move and the ray. A query that used the pose of the last step would
// answer 2.5 instead of 4 - 0.5 = 3.5.
TEST(PhysicsQuery, QueriesSeeTransformsMovedSinceTheLastStep) {
  Row row;
  row.t.frame(1.0 / 50.0);
  row.t->findByPath("Box")->transform().localPosition = Vec3(0, 0, 4);
  RaycastHit hit;
  ASSERT_TRUE(row.physics().raycast(Vec3(0), Vec3(0, 0, 1), 100, kAll, hit, false));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// A static box two levels down the tree, seen by a ray from z = -10 along +Z; each case changes
// one thing at one level after the world has recorded the tree, and the ray must see the box
// where it now is.
struct StaticMove {
  const char* name;
  // Gets all three levels of the tree so that a case can touch whichever one it is about; the
  // box's own Transform often stays as it was.
  std::function<void(GameObject& root, GameObject& shelf, GameObject& box)> change;
  float distance;  // to the box's near face
};

class PhysicsStaticMoved : public ::testing::TestWithParam<StaticMove> {};

TEST_P(PhysicsStaticMoved, QueriesAndStepsSeeTheNewPose) {
  TestEngine t;
  GameObject* root = t->createObject("Room");
  GameObject* shelf = t->createObject("Shelf");
  shelf->transform().setParent(&root->transform(), false);
  GameObject* box = t->createObject("Box");
  box->transform().setParent(&shelf->transform(), false);
  box->transform().localPosition = Vec3(0, 0, 3);
  box->addComponent<BoxCollider>();
  PhysicsWorld& physics = world(*t.engine);
  RaycastHit hit;
  // Several steps with nothing moving let the world settle on the old pose, so a change that fails
  // to reach it shows up as a stale distance.
  for (int i = 0; i < 3; ++i) t.frame(1.0 / 50.0);
  ASSERT_TRUE(physics.raycast(Vec3(0, 0, -10), Vec3(0, 0, 1), 100, kAll, hit, false));
  // The starting point for the cases: the near face is at 3 - 0.5 = 2.5, and the ray starts 10
  // behind the origin. Each case expects some other distance, so an unnoticed change cannot pass.
  ASSERT_NEAR(hit.distance, 12.5f, 1e-3f);
  GetParam().change(*root, *shelf, *box);
  t.frame(1.0 / 50.0);
  ASSERT_TRUE(physics.raycast(Vec3(0, 0, -10), Vec3(0, 0, 1), 100, kAll, hit, false));
  EXPECT_NEAR(hit.distance, GetParam().distance, 1e-3f);
  EXPECT_EQ(hit.gameObject, box);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsStaticMoved,
    ::testing::Values(StaticMove{"OwnPosition",
                                 [](GameObject&, GameObject&, GameObject& box) {
                                   // The near face moves to 4 - 0.5 = 3.5, which is 13.5 from the
                                   // ray's start.
                                   box.transform().localPosition.z = 4;
                                 },
                                 13.5f},
                      StaticMove{"ParentPosition",
                                 [](GameObject&, GameObject& shelf, GameObject&) {
                                   // The shelf's 2 adds to the box's 3: 10 + 5 - 0.5 = 14.5.
                                   shelf.transform().localPosition.z = 2;
                                 },
                                 14.5f},
                      StaticMove{"RootRotation",
                                 [](GameObject& root, GameObject&, GameObject&) {
                                   // Half a turn about Y carries the box to z = -3, where the face
                                   // towards the ray is at -3.5, so the distance shrinks to 6.5.
                                   root.transform().setLocalEulerAngles(Vec3(0, 180, 0));
                                 },
                                 6.5f},
                      StaticMove{"ParentScale",
                                 [](GameObject&, GameObject& shelf, GameObject&) {
                                   // Scale acts on both the offset and the size: the centre goes
                                   // to 6 and the half size to 1, so the face is at 5 and the
                                   // distance is 15.
                                   shelf.transform().localScale = Vec3(2);
                                 },
                                 15.0f},
                      StaticMove{"Center",
                                 [](GameObject&, GameObject&, GameObject& box) {
                                   // Changes the collider alone, with no Transform touched; the
                                   // shape's centre goes to 3 + 1 = 4.
                                   box.getComponent<BoxCollider>()->center = Vec3(0, 0, 1);
                                 },
                                 13.5f},
                      StaticMove{"Reparented",
                                 [](GameObject& root, GameObject&, GameObject& box) {
                                   // Passing false keeps the local position, so the box is still 3
                                   // from its new parent. Moving the root to 5 then puts the near
                                   // face at 8 - 0.5 = 7.5.
                                   box.transform().setParent(&root.transform(), false);
                                   root.transform().localPosition.z = 5;
                                 },
                                 17.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorted so that the tests do not depend on the order in which overlaps are found. Duplicates are
// kept, so a collider reported twice makes the comparison fail.
std::vector<std::string> namesOf(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (Collider* c : colliders) names.push_back(c->gameObject().name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PhysicsQuery, OverlapBoxFindsWhatItTouches) {
  Row row;
  PhysicsWorld& physics = row.physics();
  using Names = std::vector<std::string>;
  // The second vector holds half extents: 4.5 ± 1.2 spans 3.3 to 5.7 and reaches both the box,
  // which ends at 3.5, and the ball, which begins at 5.5. With 0.9 it spans 3.6 to 5.4 and fits
  // between them.
  EXPECT_EQ(namesOf(physics.overlapBox(Vec3(0, 0, 4.5f), Vec3(0.5f, 0.5f, 1.2f))),
            (Names{"Ball", "Box"}));
  EXPECT_EQ(namesOf(physics.overlapBox(Vec3(0, 0, 4.5f), Vec3(0.5f, 0.5f, 0.9f))), Names{});
  // The identity rotation is spelled out only to reach the mask argument after it.
  EXPECT_EQ(namesOf(physics.overlapBox(Vec3(0, 0, 4.5f), Vec3(0.5f, 0.5f, 1.2f), Quat(1, 0, 0, 0),
                                       1 << 2)),
            (Names{"Ball"}));
  // The final false leaves triggers out; the same box with the default arguments finds the gate.
  EXPECT_EQ(
      namesOf(physics.overlapBox(Vec3(0, 0, 1.5f), Vec3(0.3f), Quat(1, 0, 0, 0), kAll, false)),
      Names{});
  EXPECT_EQ(namesOf(physics.overlapBox(Vec3(0, 0, 1.5f), Vec3(0.3f))), (Names{"Gate"}));
  // A thin long box beside the ball reaches it only when turned across.
  EXPECT_EQ(namesOf(physics.overlapBox(Vec3(0.9f, 0, 6), Vec3(0.1f, 0.1f, 1.0f))), Names{});
  // Unturned, the box spans x from 0.8 to 1.0 and the ball ends at 0.5. A quarter turn about Y
  // lays its half length of 1.0 along X, down to x = -0.1.
  EXPECT_EQ(namesOf(physics.overlapBox(Vec3(0.9f, 0, 6), Vec3(0.1f, 0.1f, 1.0f),
                                       quatFromEuler(Vec3(0, 90, 0)))),
            (Names{"Ball"}));
  // The sphere reaches from 6.3 to 8.7 on the axis, past the ball's far side at 6.5 and the pill's
  // near side at 8.5.
  EXPECT_EQ(namesOf(physics.overlapSphere(Vec3(0, 0, 7.5f), 1.2f)), (Names{"Ball", "Pill"}));
}

}  // namespace
}  // namespace engine::testing
