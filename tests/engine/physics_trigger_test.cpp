// Trigger volumes: one enter and one exit per pass, for both sides, and an exit when the other
// side goes away.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using namespace physics;

constexpr double kStep = 1.0 / 50.0;

// Records what its object is told. Enters and exits go into one ordered list that tests compare
// whole, so a repeated or missing call fails; stays are only counted, as their number depends on
// the steps taken.
struct TriggerLog : Component, ContactHandler {
  std::vector<std::string> calls;
  int stays = 0;
  int contacts = 0;
  bool outsideStep = false;
  void note(const char* what, Collider& other) {
    calls.push_back(std::string(what) + " " + other.gameObject().name);
    // Once set it stays set, so a single call made outside a physics step is still visible at the
    // end of the test.
    outsideStep |= !engine().time().inPhysicsStep;
  }
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerStay(Collider&) override { ++stays; }
  void onTriggerExit(Collider& other) override { note("exit", other); }
  void onContactEnter(const Contact&) override { ++contacts; }
};

// A zone reaching 1 unit from the origin and a visitor 0.4 in half width, which therefore overlap
// while the visitor's x is between -1.4 and 1.4. The engine owns the objects, so the pointer to
// the animal must not be used after it is destroyed.
struct Road {
  TestEngine t;
  GameObject* zone = nullptr;
  GameObject* animal = nullptr;
  TriggerLog* zoneLog = nullptr;
  TriggerLog* animalLog = nullptr;
  Road() {
    zone = t->createObject("Zone");
    zone->transform().localPosition = Vec3(0, 0, 0);
    auto* volume = zone->addComponent<BoxCollider>();
    volume->size = Vec3(2, 2, 2);
    volume->isTrigger = true;
    zoneLog = zone->addComponent<TriggerLog>();
    // A sliding animal: kinematic, moved along the road by its Transform.
    animal = t->createObject("Sheep");
    animal->transform().localPosition = Vec3(-4, 0, 0);
    animal->addComponent<BoxCollider>()->size = Vec3(0.8f);
    // The body is what makes the pair report at all, since two static colliders do not trigger
    // each other. Being kinematic, it goes where the Transform puts it.
    animal->addComponent<Rigidbody>()->isKinematic = true;
    animalLog = animal->addComponent<TriggerLog>();
  }
  // The move comes before the frame, so each frame works with the new position. A dx of 0 just
  // lets time pass.
  void slide(float dx, int steps) {
    for (int i = 0; i < steps; ++i) {
      animal->transform().localPosition.x += dx;
      t.frame(kStep);
    }
  }
};

TEST(PhysicsTrigger, PassingThroughEntersAndExitsOnceOnBothSides) {
  Road road;
  road.slide(0.1f, 80);  // from x = -4 to x = 4
  EXPECT_EQ(road.zoneLog->calls, (std::vector<std::string>{"enter Sheep", "exit Sheep"}));
  EXPECT_EQ(road.animalLog->calls, (std::vector<std::string>{"enter Zone", "exit Zone"}));
  // The overlap is 2.8 units long, about 28 steps of 0.1, so 10 leaves plenty of room at both
  // ends.
  EXPECT_GT(road.zoneLog->stays, 10);
  EXPECT_EQ(road.zoneLog->contacts, 0) << "triggers never make contacts";
  EXPECT_FALSE(road.zoneLog->outsideStep);
}

TEST(PhysicsTrigger, StandingStillInsideStaysWithoutReentering) {
  Road road;
  road.slide(0.1f, 40);  // to the middle
  road.slide(0.0f, 100);
  EXPECT_EQ(road.zoneLog->calls, (std::vector<std::string>{"enter Sheep"}));
}

// The exit is checked straight after setActive, with no frame in between. The idle frames that
// follow show that it is not sent again, and switching the animal back on in the same place counts
// as a new visit.
TEST(PhysicsTrigger, DeactivatedVisitorGetsTheZoneAnExitAtOnce) {
  Road road;
  road.slide(0.1f, 40);
  road.animal->setActive(false);
  EXPECT_EQ(road.zoneLog->calls, (std::vector<std::string>{"enter Sheep", "exit Sheep"}));
  EXPECT_EQ(road.animalLog->calls, (std::vector<std::string>{"enter Zone"}))
      << "the object switched off hears nothing more";
  road.slide(0.0f, 5);
  road.animal->setActive(true);
  road.slide(0.0f, 5);
  EXPECT_EQ(road.zoneLog->calls,
            (std::vector<std::string>{"enter Sheep", "exit Sheep", "enter Sheep"}));
}

TEST(PhysicsTrigger, DestroyedVisitorGetsTheZoneAnExit) {
  Road road;
  road.slide(0.1f, 40);
  road.t->destroy(road.animal);
  // The log is read only after some frames, so this test does not require the exit to come at
  // once, as the one for deactivation does.
  for (int i = 0; i < 3; ++i) road.t.frame(kStep);
  EXPECT_EQ(road.zoneLog->calls, (std::vector<std::string>{"enter Sheep", "exit Sheep"}));
}

// Two zones on one spot; the first to hear the visitor switches it off. The first hears it
// leave; the second, not yet told it came, hears nothing, in that step or later.
TEST(PhysicsTrigger, VisitorSwitchedOffOnEnteringEndsEveryPairOnce) {
  struct Gate : TriggerLog {
    void onTriggerEnter(Collider& other) override {
      // Logs first, because setActive below sends the exit from inside this very call; the other
      // way round the list would read exit, enter.
      TriggerLog::onTriggerEnter(other);
      other.gameObject().setActive(false);
    }
  };
  TestEngine t;
  GameObject* first = t->createObject("First");
  first->addComponent<BoxCollider>()->isTrigger = true;
  auto* gate = first->addComponent<Gate>();
  GameObject* second = t->createObject("Second");
  second->addComponent<BoxCollider>()->isTrigger = true;
  auto* secondLog = second->addComponent<TriggerLog>();
  GameObject* animal = t->createObject("Sheep");
  animal->transform().localPosition = Vec3(-3, 0, 0);
  animal->addComponent<BoxCollider>()->size = Vec3(0.8f);
  animal->addComponent<Rigidbody>()->isKinematic = true;
  auto* animalLog = animal->addComponent<TriggerLog>();
  for (int i = 0; i < 40; ++i) {
    // The visitor stops being moved once it is off, but the frames go on. It meets the zones at
    // about x = -0.9, after some 21 of the 40 steps, and the rest would reveal any late or
    // repeated call.
    if (animal->activeSelf()) animal->transform().localPosition.x += 0.1f;
    t.frame(kStep);
  }
  EXPECT_EQ(gate->calls, (std::vector<std::string>{"enter Sheep", "exit Sheep"}));
  EXPECT_TRUE(secondLog->calls.empty());
  EXPECT_EQ(secondLog->stays, 0);
  EXPECT_TRUE(animalLog->calls.empty()) << "its own handler was to be told after the gate's";
}

TEST(PhysicsTrigger, StaticCollidersDoNotTriggerEachOther) {
  Road road;
  // With its Rigidbody disabled the animal counts as a static collider, even though its Transform
  // still carries it through the zone.
  road.animal->getComponent<Rigidbody>()->setEnabled(false);
  road.slide(0.1f, 80);
  EXPECT_TRUE(road.zoneLog->calls.empty());
}

TEST(PhysicsTrigger, FallingBodyPassesThroughATriggerFloor) {
  TestEngine t;
  GameObject* net = t->createObject("Net");
  auto* volume = net->addComponent<BoxCollider>();
  volume->size = Vec3(10, 0.5f, 10);
  volume->isTrigger = true;
  auto* log = net->addComponent<TriggerLog>();
  GameObject* ball = t->createObject("Ball");
  // Starts clear of the net: the ball's underside is at 2.5 and the net's top at 0.25, so the
  // enter comes from falling into it.
  ball->transform().localPosition = Vec3(0, 3, 0);
  ball->addComponent<SphereCollider>();
  ball->addComponent<Rigidbody>();
  for (int i = 0; i < 100; ++i) t.frame(kStep);
  // The 100 frames make 2 seconds. Ending below -5 shows that the net did not hold the ball, and
  // leaves it far enough past for the exit to have been sent.
  EXPECT_LT(ball->transform().position().y, -5.0f);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter Ball", "exit Ball"}));
}

}  // namespace
}  // namespace engine::testing
