// Rigid bodies on the physics world: landing, pushing, settings, layers, switching off, and
// runs that repeat exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using namespace physics;

// Drops, pushes and reconfigures boxes and spheres in a small simulated world, then compares where
// their transforms end up with heights and distances worked out by hand. World owns a TestEngine,
// builds objects from a collider and an optional Rigidbody, and advances time by whole fixed
// steps. Settings go in through components before or between runs, and results come back through
// transforms, contact and trigger callbacks, raycasts or the log. Tests build their own World, so
// layer switches and leftover bodies do not carry over.
constexpr double kStep = 1.0 / 50.0;  // one fixed step per frame

// The default scene folder is the fixtures' one; a test with scene files of its own passes another
// path.
struct World {
  explicit World(std::string scenes = fixtureScenes()) : t(std::move(scenes)) {}
  TestEngine t;
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest whole step, so a quotient just under a whole number does
    // not lose a frame. For example, 3.0 s gives 150 frames, and 1.0 / 60 gives 0.83 + 0.5, cut to
    // one frame.
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) t.frame(kStep);
  }
  // The size goes on the collider and the transform keeps its scale, so children hung under a box
  // are not stretched. Without `body` the collider has no Rigidbody and acts as static ground.
  GameObject* box(const std::string& name, Vec3 position, Vec3 size, bool body) {
    GameObject* object = t->createObject(name);
    object->transform().localPosition = position;
    object->addComponent<BoxCollider>()->size = size;
    if (body) object->addComponent<Rigidbody>();
    return object;
  }
  // Centred at -0.5 and 1 thick, so its top is at y = 0 and a unit box rests with its centre at
  // 0.5. It reaches 10 m from the centre along x and z.
  GameObject* floor() { return box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false); }
};

// Counts contact callbacks and notes whether they came inside the physics step.
struct ContactLog : Component, ContactHandler {
  int enters = 0, stays = 0, exits = 0;
  bool outsideStep = false;
  Contact first;
  void onContactEnter(const Contact& contact) override {
    // The post-increment keeps the contact of the first landing, whatever later contacts bring.
    if (enters++ == 0) first = contact;
    // Sticky: one enter outside the step leaves it true. Exits are left out of this check, since
    // switching a collider off reports them straight away, between steps.
    outsideStep |= !engine().time().inPhysicsStep;
  }
  void onContactStay(const Contact&) override { ++stays; }
  void onContactExit(const Contact&) override { ++exits; }
};

// The crate falls 2.5 m in about 0.7 s, or 36 of the 150 steps, which leaves over a hundred steps
// for settling and for the stay callbacks. A single enter and no exit mean that it did not bounce
// clear of the floor.
TEST(PhysicsBody, FallingBoxLandsOnStaticBoxAndRests) {
  World w;
  w.floor();
  GameObject* crate = w.box("Crate", Vec3(0, 3, 0), Vec3(1), true);
  auto* log = crate->addComponent<ContactLog>();
  w.run(3.0);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(crate->getComponent<Rigidbody>()->velocity()), 0.05f);
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->exits, 0);
  EXPECT_GT(log->stays, 50);
  EXPECT_FALSE(log->outsideStep) << "contacts are delivered in the physics step";
  EXPECT_EQ(log->first.gameObject, w.t->findByPath("Floor"));
  EXPECT_EQ(log->first.rigidbody, nullptr);
  EXPECT_GT(log->first.normal.y, 0.9f) << "from the floor toward the crate";
  // Dropped from 3 m the crate meets the floor at about sqrt(2 g 2.5) = 7 m/s.
  EXPECT_GT(glm::dot(log->first.relativeVelocity, log->first.normal), 5.0f);
}

TEST(PhysicsBody, KinematicBodyMovedByItsTransformPushesADynamicOne) {
  World w;
  w.floor();
  GameObject* crate = w.box("Crate", Vec3(0, 0.5f, 0), Vec3(1), true);
  GameObject* pusher = w.box("Pusher", Vec3(-2, 0.5f, 0), Vec3(1), true);
  pusher->getComponent<Rigidbody>()->isKinematic = true;
  // Lets the crate settle on the floor before the pusher sets out.
  w.run(0.5);
  // 100 steps of 0.04 m carry the pusher from -2 to 2. The faces start 1 m apart, so contact comes
  // after about 25 steps. At the end the pusher's front face is at 2.5, and a crate that was
  // passed through would still be near 0.
  for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s
    pusher->transform().localPosition.x += 0.04f;
    w.run(kStep);
  }
  EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f) << "kinematic bodies go where told";
  EXPECT_GT(crate->transform().position().x, 2.5f);
  EXPECT_NEAR(crate->transform().position().z, 0.0f, 0.05f);
}

// One row of the table: `set` runs once before the first step, and `check` sees just the final
// position.
struct SettingsCase {
  const char* name;
  std::function<void(Rigidbody&)> set;
  std::function<void(const Vec3& position)> check;  // after 1 s, dropped at height 5
};

class PhysicsBodySettings : public ::testing::TestWithParam<SettingsCase> {};

// There is no floor here, so nothing but the settings under test shapes the path.
TEST_P(PhysicsBodySettings, ShapeTheFall) {
  World w;
  GameObject* ball = w.box("Ball", Vec3(0, 5, 0), Vec3(1), true);
  GetParam().set(*ball->getComponent<Rigidbody>());
  w.run(1.0);
  GetParam().check(ball->transform().position());
}

// Free fall covers 0.5 * 9.81 * 1² = 4.9 m, from 5 down to about 0.1. The tolerance of 0.25 leaves
// room for stepwise integration, which at 50 steps can differ from the formula by about 0.1 m.
// Cases that must not move in height compare almost exactly instead.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsBodySettings,
    ::testing::Values(
        SettingsCase{"FreeFall", [](Rigidbody&) {},
                     [](const Vec3& p) { EXPECT_NEAR(p.y, 5 - 0.5f * 9.81f, 0.25f); }},
        SettingsCase{"NoGravity", [](Rigidbody& r) { r.useGravity = false; },
                     [](const Vec3& p) { EXPECT_FLOAT_EQ(p.y, 5); }},
        SettingsCase{"ConstantForceLifts",
                     [](Rigidbody& r) {
                       r.mass = 2;
                       // Upward force 39.24 N against a weight of 19.62 N leaves 19.62 N for 2 kg,
                       // so the box accelerates upward at 9.81 and mirrors free fall, ending near
                       // 9.9.
                       r.constantForce = Vec3(0, 2 * 2 * 9.81f, 0);  // twice the weight
                     },
                     [](const Vec3& p) { EXPECT_NEAR(p.y, 5 + 0.5f * 9.81f, 0.25f); }},
        SettingsCase{"DragSlows", [](Rigidbody& r) { r.drag = 5; },
                     [](const Vec3& p) { EXPECT_GT(p.y, 3.0f); }},
        SettingsCase{"FrozenHeight",
                     [](Rigidbody& r) { r.constraints = RigidbodyConstraints::FreezePositionY; },
                     [](const Vec3& p) { EXPECT_FLOAT_EQ(p.y, 5); }},
        SettingsCase{"Velocity",
                     [](Rigidbody& r) {
                       // With gravity off, the starting velocity alone decides the path: 3 m/s for
                       // 1 s gives x = 3.
                       r.useGravity = false;
                       r.setVelocity(Vec3(3, 0, 0));
                     },
                     [](const Vec3& p) { EXPECT_NEAR(p.x, 3, 0.01f); }},
        SettingsCase{"Impulse",
                     [](Rigidbody& r) {
                       r.useGravity = false;
                       r.mass = 4;
                       // An impulse changes velocity by impulse / mass: 8 / 4 = 2 m/s, so z = 2
                       // after 1 s.
                       r.addForce(Vec3(0, 0, 8), ForceMode::Impulse);
                     },
                     [](const Vec3& p) { EXPECT_NEAR(p.z, 2, 0.05f); }},
        SettingsCase{"MovePositionTeleports",
                     [](Rigidbody& r) {
                       r.useGravity = false;
                       // The exact comparison after a full second also shows that the jump leaves
                       // no velocity behind; any drift would change the position.
                       r.movePosition(Vec3(7, 1, 0));
                     },
                     [](const Vec3& p) { EXPECT_EQ(p, Vec3(7, 1, 0)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, KinematicSwitchHoldsTheBodyAndReleasesIt) {
  World w;
  GameObject* crate = w.box("Crate", Vec3(0, 5, 0), Vec3(1), true);
  auto* body = crate->getComponent<Rigidbody>();
  w.run(0.3);
  body->isKinematic = true;
  // One step lets the switch take effect before the height is recorded; until then the box is
  // still falling at about 3 m/s.
  w.run(kStep);
  const float held = crate->transform().position().y;
  w.run(1.0);
  EXPECT_FLOAT_EQ(crate->transform().position().y, held);
  body->isKinematic = false;
  // Even from rest, 0.5 s of falling covers about 1.2 m, enough for the 1 m limit.
  w.run(0.5);
  EXPECT_LT(crate->transform().position().y, held - 1.0f);
}

// A box asleep on a floor that hangs under a parent: moving the parent away (the floor's own
// Transform untouched) wakes the box and it falls; put back, the floor holds what lands on it.
TEST(PhysicsBody, BoxAsleepOnAFloorWhoseParentMovesAwayFalls) {
  World w;
  GameObject* stage = w.t->createObject("Stage");
  GameObject* floor = w.floor();
  floor->transform().setParent(&stage->transform(), false);
  GameObject* box = w.box("Box", Vec3(0, 0.5f, 0), Vec3(1), true);
  // Long enough for the box to come to rest, so that the later move has to wake it.
  w.run(3.0);
  ASSERT_NEAR(box->transform().position().y, 0.5f, 0.02f);
  // The floor now spans x = 30 to 50, well clear of the box at 0. In 0.5 s the box can fall about
  // 1.2 m, to roughly -0.7, so it must wake almost at once to get below -0.5.
  stage->transform().localPosition.x = 40;
  w.run(0.5);
  EXPECT_LT(box->transform().position().y, -0.5f);
  // Assigning the whole vector also brings x back to 0. The floor's top is now at -5, still below
  // the falling box, which therefore lands from above and rests at -4.5.
  stage->transform().localPosition = Vec3(0, -5, 0);
  w.run(3.0);
  EXPECT_NEAR(box->transform().position().y, -4.5f, 0.05f);
}

TEST(PhysicsBody, TriggerCarriedByABodyFollowsItAndMeetsStaticColliders) {
  struct Sensor : Component, ContactHandler {
    std::vector<std::string> seen;
    void onTriggerEnter(Collider& other) override { seen.push_back(other.gameObject().name); }
  };
  World w;
  w.floor();
  GameObject* crate = w.box("Crate", Vec3(0, 3, 0), Vec3(1), true);
  GameObject* feeler = w.t->createObject("Feeler", &crate->transform());
  // The sphere reaches 0.9 m below the crate's centre, 0.4 m past its bottom face. If it were
  // solid, the crate would rest at 0.9 instead of 0.5.
  feeler->transform().localPosition = Vec3(0, -0.6f, 0);
  auto* zone = feeler->addComponent<SphereCollider>();
  zone->radius = 0.3f;
  zone->isTrigger = true;
  EXPECT_EQ(zone->attachedRigidbody(), crate->getComponent<Rigidbody>());
  auto* sensor = crate->addComponent<Sensor>();  // hears its child's trigger through the body
  w.run(2.0);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f) << "a trigger does not hold it up";
  // The whole list is compared: the floor must be reported once, and the crate that the sphere
  // overlaps must not appear.
  EXPECT_EQ(sensor->seen, (std::vector<std::string>{"Floor"}));
}

// The pair is set as (8, 9) and asked as (9, 8), so the order of the layers must not matter. With
// the pair off, 2 s of free fall is nearly 20 m, far past the -5 limit.
TEST(PhysicsBody, SwitchedOffLayerPairsPassThrough) {
  for (bool collide : {true, false}) {
    World w;
    GameObject* floor = w.floor();
    floor->layer = 9;
    GameObject* crate = w.box("Crate", Vec3(0, 2, 0), Vec3(1), true);
    crate->layer = 8;
    world(*w.t.engine).setLayerCollision(8, 9, collide);
    EXPECT_EQ(world(*w.t.engine).layersCollide(9, 8), collide);
    w.run(2.0);
    if (collide)
      EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    else
      EXPECT_LT(crate->transform().position().y, -5.0f);
  }
}

TEST(PhysicsBody, TurningThePairOffLaterLetsARestingBoxDrop) {
  World w;
  GameObject* floor = w.floor();
  floor->layer = 3;
  GameObject* crate = w.box("Crate", Vec3(0, 0.5f, 0), Vec3(1), true);
  w.run(1.0);
  // The crate keeps the default layer 0. The change comes while it already rests on the floor, so
  // it has to end an existing contact and not just prevent new ones.
  setLayerCollision(0, 3, false);
  w.run(1.0);
  EXPECT_LT(crate->transform().position().y, -1.0f);
}

TEST(PhysicsBody, DeactivatedColliderLeavesTheWorldAndSaysGoodbye) {
  World w;
  GameObject* floor = w.floor();
  GameObject* crate = w.box("Crate", Vec3(0, 0.5f, 0), Vec3(1), true);
  auto* log = crate->addComponent<ContactLog>();
  w.run(1.0);
  ASSERT_EQ(log->enters, 1);
  RaycastHit hit;
  // The ray goes down at x = 5, z = 5, inside the floor's 10 m reach but away from the crate, so
  // the floor is all it can hit.
  EXPECT_TRUE(world(*w.t.engine).raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), 20, kAllLayers, hit));

  floor->setActive(false);
  // No frame runs between switching off and this check, so the exit has to be delivered by
  // setActive itself. The same count a second later shows that the following steps do not report
  // it again.
  EXPECT_EQ(log->exits, 1) << "the crate hears at once that the floor went";
  EXPECT_FALSE(world(*w.t.engine).raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), 20, kAllLayers, hit));
  w.run(1.0);
  EXPECT_LT(crate->transform().position().y, -2.0f);
  EXPECT_EQ(log->exits, 1);

  floor->setActive(true);  // back, under a crate that is long gone
  // The collider must be back in ray queries without waiting for a step.
  EXPECT_TRUE(world(*w.t.engine).raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), 20, kAllLayers, hit));
}

TEST(PhysicsBody, DestroyedBodyStopsAndItsCollidersTurnStatic) {
  World w;
  w.floor();
  GameObject* crate = w.box("Crate", Vec3(0, 4, 0), Vec3(1), true);
  w.run(0.2);
  // Removes the component, not the object: the crate keeps its collider and stays in the world.
  w.t->destroy(crate->getComponent<Rigidbody>());
  w.run(1.0 / 60);  // a destroy asked between frames lands at the end of the next one
  const float height = crate->transform().position().y;
  w.run(0.5);
  EXPECT_FLOAT_EQ(crate->transform().position().y, height);
  RaycastHit hit;
  // The ray comes from above, so it meets the hanging crate before the floor. A crate that had
  // lost its collider would give the floor as the hit.
  ASSERT_TRUE(world(*w.t.engine).raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject, crate);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(PhysicsBody, ChildCollidersMoveWithTheirBody) {
  World w;
  w.floor();
  // The cart has no collider of its own; it is held up by its two wheels. With radius 0.5 and
  // centres level with the cart, they stop it at 0.5.
  GameObject* cart = w.t->createObject("Cart");
  cart->transform().localPosition = Vec3(0, 2, 0);
  auto* body = cart->addComponent<Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject* wheel = w.t->createObject("Wheel", &cart->transform());
    wheel->transform().localPosition = Vec3(x, 0, 0);
    wheel->addComponent<SphereCollider>()->radius = 0.5f;
    EXPECT_EQ(wheel->getComponent<SphereCollider>()->attachedRigidbody(), body);
  }
  w.run(2.0);
  EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(cart->transform().child(0)->position().x, -1.0f, 0.05f);
}

// Several tumbling boxes; the bytes of every pose after 3 s.
std::vector<float> tumble() {
  World w;
  w.floor();
  // Crates start 1.1 m apart in height but shifted sideways by less than their width, so they fall
  // onto one another. Tilt and spin grow with i, which makes the pile sensitive to small
  // differences in solving order.
  for (int i = 0; i < 6; ++i) {
    GameObject* crate = w.box("Crate" + std::to_string(i),
                              Vec3(0.3f * i, 1.0f + 1.1f * i, 0.2f * i), Vec3(1, 0.6f, 0.8f), true);
    crate->transform().localRotation = quatFromEuler(Vec3(10.0f * i, 25.0f * i, 5.0f));
    crate->getComponent<Rigidbody>()->setAngularVelocity(Vec3(0.5f * i, 0, 1));
  }
  w.run(3.0);
  std::vector<float> poses;
  // findAll gives hierarchy order, so the same crate fills the same seven floats in both runs.
  for (Rigidbody* crate : w.t->findAll<Rigidbody>()) {
    const Vec3 p = crate->transform().position();
    const Quat q = crate->transform().rotation();
    poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return poses;
}

TEST(PhysicsBody, IdenticalRunsGiveBitIdenticalPoses) {
  const std::vector<float> first = tumble();
  const std::vector<float> second = tumble();
  ASSERT_EQ(first.size(), 6u * 7u);
  // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as different.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST(PhysicsBody, SceneDataBuildsBodiesAndReportsBadFields) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path folder =
      fs::temp_directory_path() / ("pawprint-physics-" + std::to_string(::getpid()) + "-scene");
  fs::remove_all(folder);
  fs::create_directories(folder / "templates");
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the engine reads it. The ground's top must come out at y = 0 for the ball of
  // radius 0.5 to rest at 0.5.
  std::ofstream(folder / "Yard.json") << R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "MeshCollider", "mesh": "Box"}], "scale": [20, 1, 20]},
    {"name": "Ball", "position": [0, 3, 0], "components": [
      {"type": "SphereCollider", "radius": 0.5, "center": [0, 0, 0]},
      {"type": "Rigidbody", "mass": 2, "constraints": "FreezeRotation", "drag": 0.1}]}]})";
  std::ofstream(folder / "Bad.json") << R"({"objects": [
    {"name": "Ball", "components": [{"type": "MeshCollider", "mesh": "Blob"}]}]})";
  {
    // The inner scope ends the engine before its scene folder is deleted.
    World w(folder.string());
    ASSERT_TRUE(w.t->loadSceneNow("Yard"));
    w.run(2.0);
    GameObject* ball = w.t->findByPath("Ball");
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(ball->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeRotation);
    // The first fault must name both the bad value and its field, so that a scene author can find
    // it.
    const auto faults = w.t->validateScene("Bad");
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.front().find("Blob"), std::string::npos) << faults.front();
    EXPECT_NE(faults.front().find("mesh"), std::string::npos) << faults.front();
  }
  fs::remove_all(folder);
}

TEST(PhysicsBody, BadMassIsReportedAndReplaced) {
  World w;
  GameObject* crate = w.box("Crate", Vec3(0, 2, 0), Vec3(1), true);
  crate->getComponent<Rigidbody>()->mass = -3;
  // The log is shared through one instance, so messages from earlier tests are dropped before
  // looking for this one.
  Log::instance().clear();
  w.run(0.5);
  EXPECT_TRUE(Log::instance().contains("Rigidbody on \"Crate\" has mass -3"));
  EXPECT_LT(crate->transform().position().y, 1.5f) << "it still falls";
}

}  // namespace
}  // namespace engine::testing
