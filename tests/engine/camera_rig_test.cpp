// The camera rig: the brain shows the live virtual camera of the highest priority and blends to
// a new one; the third-person follow orbits its target and keeps clear of walls.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/view/camera.h"
#include "engine/view/third_person_follow.h"
#include "engine/view/virtual_camera.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

struct Rig {
  TestEngine t;
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  Rig() {
    GameObject* real = t->createObject("Camera");
    camera = real->addComponent<Camera>();
    brain = real->addComponent<CameraBrain>();
  }
  VirtualCamera* shot(const char* name, Vec3 position, int priority, float fov = 0) {
    GameObject* object = t->createObject(name);
    object->transform().localPosition = position;
    auto* shot = object->addComponent<VirtualCamera>();
    shot->priority = priority;
    shot->fieldOfView = fov;
    return shot;
  }
  Vec3 shown() const { return camera->transform().position(); }
};

TEST(CameraBrain, ShowsTheLiveCameraOfTheHighestPriorityLatestFirstAmongEquals) {
  Rig rig;
  rig.brain->defaultBlend.style = CameraBlendStyle::Cut;
  VirtualCamera* follow = rig.shot("Follow", Vec3(1, 0, 0), 10);
  rig.t.frame();
  EXPECT_EQ(rig.brain->activeCamera(), follow);
  EXPECT_EQ(rig.shown(), Vec3(1, 0, 0));
  VirtualCamera* focus = rig.shot("Focus", Vec3(2, 0, 0), 11);
  VirtualCamera* low = rig.shot("Low", Vec3(3, 0, 0), 5);
  rig.t.frame();
  EXPECT_EQ(rig.brain->activeCamera(), focus);
  focus->gameObject().setActive(false);
  rig.t.frame();
  EXPECT_EQ(rig.brain->activeCamera(), follow);
  low->priority = 10;  // as high as the follow and switched on after it
  rig.t.frame();
  EXPECT_EQ(rig.brain->activeCamera(), low);
  follow->gameObject().setActive(false);
  follow->gameObject().setActive(true);  // switched on again: now the latest
  rig.t.frame();
  EXPECT_EQ(rig.brain->activeCamera(), follow);
  EXPECT_EQ(rig.shown(), Vec3(1, 0, 0));
  follow->gameObject().setActive(false);
  low->gameObject().setActive(false);
  rig.t.frame();
  EXPECT_EQ(rig.brain->activeCamera(), nullptr);
  EXPECT_EQ(rig.shown(), Vec3(1, 0, 0));  // nothing live: the view stays
}

struct BlendCase {
  const char* name;
  CameraBlendStyle style;
  float shareAtQuarter, shareAtHalf;  // of the way, a quarter and half of the time in
};

class CameraBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(CameraBlendTest, GoesOverToTheNewCameraInTheBlendTime) {
  const BlendCase& c = GetParam();
  Rig rig;
  rig.brain->defaultBlend = CameraBlend{c.style, 1.0f};
  rig.shot("Follow", Vec3(0, 0, 0), 10, 40);
  rig.t.frame();
  EXPECT_EQ(rig.shown(), Vec3(0.0f));  // the first camera is shown at once
  EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 40);
  rig.shot("Focus", Vec3(8, 0, 0), 11, 80);
  rig.t.frame(0.0);  // the change is seen; no time has passed yet
  rig.t.frame(0.25);
  EXPECT_NEAR(rig.shown().x, 8 * c.shareAtQuarter, 1e-3f);
  rig.t.frame(0.25);
  EXPECT_NEAR(rig.shown().x, 8 * c.shareAtHalf, 1e-3f);
  EXPECT_NEAR(rig.camera->fieldOfView, 40 + 40 * c.shareAtHalf, 1e-3f);
  EXPECT_EQ(rig.brain->isBlending(), c.style != CameraBlendStyle::Cut);
  rig.t.frame(0.25);
  rig.t.frame(0.25);
  EXPECT_FALSE(rig.brain->isBlending());
  EXPECT_NEAR(rig.shown().x, 8, 1e-4f);
  EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 80);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, CameraBlendTest,
    ::testing::Values(BlendCase{"Cut", CameraBlendStyle::Cut, 1, 1},
                      BlendCase{"Linear", CameraBlendStyle::Linear, 0.25f, 0.5f},
                      BlendCase{"EaseInOut", CameraBlendStyle::EaseInOut, 0.15625f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraBrain, ABlendEndsOnTheNewCameraWhereItHasMovedAndCutEndsItAtOnce) {
  Rig rig;
  rig.brain->defaultBlend = CameraBlend{CameraBlendStyle::Linear, 1.0f};
  rig.shot("Follow", Vec3(0, 0, 0), 10);
  rig.t.frame();
  VirtualCamera* moving = rig.shot("Moving", Vec3(4, 0, 0), 11);
  rig.t.frame(0.0);
  rig.t.frame(0.25);
  rig.t.frame(0.25);
  moving->transform().localPosition = Vec3(4, 2, 0);
  rig.t.frame(0.25);
  rig.t.frame(0.25);
  EXPECT_NEAR(glm::length(rig.shown() - Vec3(4, 2, 0)), 0, 1e-4f);
  moving->gameObject().setActive(false);
  rig.t.frame(0.1);
  ASSERT_TRUE(rig.brain->isBlending());
  rig.brain->Cut();
  rig.t.frame(0.0);
  EXPECT_EQ(rig.shown(), Vec3(0.0f));
}

// A target 0.5 m up at the origin facing +Z, its body a capsule-sized box, and a follow camera.
struct Orbit {
  TestEngine t;
  GameObject* body = nullptr;
  GameObject* target = nullptr;
  ThirdPersonFollow* follow = nullptr;
  Orbit() {
    GameObject* real = t->createObject("Camera");
    real->addComponent<Camera>();
    real->addComponent<CameraBrain>();
    body = t->createObject("Body");
    body->addComponent<physics::BoxCollider>()->size = Vec3(0.6f, 1.0f, 0.6f);
    target = t->createObject("Target", &body->transform());
    target->transform().localPosition = Vec3(0, 0.5f, 0);
    GameObject* shot = t->createObject("Follow");
    shot->addComponent<VirtualCamera>();
    follow = shot->addComponent<ThirdPersonFollow>();
    follow->target = target;
    follow->ignore = body;
    follow->distance = 4;
    follow->pitch = 30;
  }
  GameObject* wall(Vec3 position, Vec3 size) {
    GameObject* object = t->createObject("Wall");
    object->transform().localPosition = position;
    object->addComponent<physics::BoxCollider>()->size = size;
    return object;
  }
  Vec3 camera() const { return follow->transform().position(); }
};

TEST(ThirdPersonFollow, StandsBehindTheTargetAndLooksAtIt) {
  Orbit orbit;
  orbit.body->transform().setLocalEulerAngles(Vec3(0, 90, 0));  // facing +X
  orbit.t.frame();
  const Vec3 expected =
      Vec3(0, 0.5f, 0) +
      Vec3(-std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f)), 0) * 4.0f;
  EXPECT_NEAR(glm::length(orbit.camera() - expected), 0, 1e-3f);
  EXPECT_NEAR(orbit.follow->yaw, 90, 1e-3f);
  const Vec3 toTarget = glm::normalize(Vec3(0, 0.5f, 0) - orbit.camera());
  EXPECT_NEAR(glm::dot(orbit.follow->transform().forward(), toTarget), 1, 1e-4f);

  orbit.follow->Look(100, 100);  // pitch held at its limit
  EXPECT_FLOAT_EQ(orbit.follow->pitch, orbit.follow->maxPitch);
  orbit.follow->Look(170, -500);
  EXPECT_NEAR(orbit.follow->yaw, 0, 1e-3f);  // 90 + 100 + 170, wrapped
  EXPECT_FLOAT_EQ(orbit.follow->pitch, orbit.follow->minPitch);
}

TEST(ThirdPersonFollow, KeepsInFrontOfAWallAndBacksOutGentlyOnceItGoes) {
  Orbit orbit;
  // Behind the target (at -Z), 2 m out and across the camera's way.
  GameObject* wall = orbit.wall(Vec3(0, 1.5f, -2.0f), Vec3(6, 3, 0.2f));
  orbit.t.frame();
  const float free = orbit.follow->currentDistance();
  // The way back runs at 30 degrees up: the wall's face at z = -1.9 less the sphere's 0.2 m.
  EXPECT_NEAR(free, (1.9f - 0.2f) / std::cos(glm::radians(30.0f)), 0.03f);
  EXPECT_GT(orbit.camera().z, -1.9f + 0.19f);
  // Turned so the way back passes beside the wall: the full distance at once would be a jump,
  // so the camera backs out at its recover speed.
  wall->transform().localPosition = Vec3(10, 1.5f, -2.0f);
  orbit.t.frame(0.25);
  EXPECT_NEAR(orbit.follow->currentDistance(), free + orbit.follow->recoverSpeed * 0.25f, 1e-3f);
  orbit.t.frames(60);
  EXPECT_FLOAT_EQ(orbit.follow->currentDistance(), 4.0f);
  // Back in the way: in front of it at once.
  wall->transform().localPosition = Vec3(0, 1.5f, -2.0f);
  orbit.t.frame();
  EXPECT_NEAR(orbit.follow->currentDistance(), free, 0.03f);
}

TEST(ThirdPersonFollow, AWallTheTargetLeansOnStillBlocks) {
  Orbit orbit;
  orbit.follow->liftBelow = 0;  // no rising over the target here
  // Closer behind the target than the sphere's radius: the sweep starts inside it.
  orbit.wall(Vec3(0, 1.5f, -0.25f), Vec3(6, 3, 0.2f));
  orbit.t.frame();
  EXPECT_GT(orbit.camera().z, -0.15f);
  EXPECT_FLOAT_EQ(orbit.follow->currentDistance(), orbit.follow->minDistance);
}

TEST(ThirdPersonFollow, RisesToLookOverTheTargetWhenPressedCloseAndComesBackDown) {
  Orbit orbit;
  orbit.t.frame();
  ASSERT_EQ(orbit.follow->currentLift(), 0);
  // A low wall half a metre behind: from higher up there is room over it.
  GameObject* wall = orbit.wall(Vec3(0, 0.6f, -0.6f), Vec3(6, 1.2f, 0.2f));
  orbit.t.frame(0.1);
  EXPECT_NEAR(orbit.follow->currentLift(), orbit.follow->liftSpeed * 0.1f, 1e-3f);  // gradually
  orbit.t.frames(60);
  const float lift = orbit.follow->currentLift();
  EXPECT_GT(lift, 0);
  EXPECT_LE(orbit.follow->pitch + lift, orbit.follow->maxPitch);
  EXPECT_GT(orbit.follow->currentDistance(), orbit.follow->liftBelow);
  EXPECT_GT(orbit.camera().y, 1.2f);         // above the wall, not through it
  EXPECT_FLOAT_EQ(orbit.follow->pitch, 30);  // the player's own pitch is kept
  wall->setActive(false);
  orbit.t.frames(60);
  EXPECT_EQ(orbit.follow->currentLift(), 0);
}

TEST(ThirdPersonFollow, BackedIntoATallWallItLooksDownOverTheTargetInsteadOfHidingIt) {
  Orbit orbit;
  auto* shown = orbit.body->addComponent<MeshRenderer>();
  orbit.follow->hideWhenClose = orbit.body;
  // A wall as tall as a room just behind the body: even at maxPitch the way back meets it
  // closer than hideBelow.
  GameObject* wall = orbit.wall(Vec3(0, 1.5f, -0.45f), Vec3(6, 3, 0.2f));
  orbit.t.frames(60);
  EXPECT_GT(orbit.follow->pitch + orbit.follow->currentLift(), orbit.follow->maxPitch);
  EXPECT_LE(orbit.follow->pitch + orbit.follow->currentLift(), orbit.follow->squeezedMaxPitch);
  EXPECT_GE(orbit.follow->currentDistance(), orbit.follow->hideBelow);
  EXPECT_LE(orbit.follow->currentDistance(), orbit.follow->squeezedDistance);  // inside the room
  EXPECT_FALSE(orbit.follow->bodyHidden());
  EXPECT_TRUE(shown->enabled());
  EXPECT_GT(orbit.camera().y, 0.5f + orbit.follow->hideBelow * 0.9f);  // over the target
  EXPECT_GT(orbit.camera().z, -0.35f + 0.19f);                         // not in the wall
  wall->setActive(false);  // walked away: back down to the player's own pitch
  orbit.t.frames(90);
  EXPECT_EQ(orbit.follow->currentLift(), 0);
  EXPECT_FLOAT_EQ(orbit.follow->currentDistance(), 4.0f);
}

TEST(ThirdPersonFollow, ItsOwnBodyAndWallsBesideTheWayDoNotBlock) {
  Orbit orbit;
  orbit.follow->ignore = nullptr;
  orbit.t.frame();
  // The body's own box holds the target, so it is not met.
  EXPECT_FLOAT_EQ(orbit.follow->currentDistance(), 4.0f);
  orbit.wall(Vec3(3, 1.5f, -2.0f), Vec3(0.2f, 3, 6));  // to the side
  orbit.t.frame();
  EXPECT_FLOAT_EQ(orbit.follow->currentDistance(), 4.0f);
  // A second body of the follower next to the target is passed through when ignored.
  GameObject* tail = orbit.t->createObject("Tail", &orbit.body->transform());
  tail->transform().localPosition = Vec3(0, 0.8f, -0.9f);
  tail->addComponent<physics::BoxCollider>()->size = Vec3(1, 0.2f, 0.6f);
  orbit.t.frame();
  EXPECT_LT(orbit.follow->currentDistance(), 1.0f);
  orbit.follow->ignore = orbit.body;
  orbit.t.frames(60);
  EXPECT_FLOAT_EQ(orbit.follow->currentDistance(), 4.0f);
}

TEST(ThirdPersonFollow, SnapBehindTurnsToTheTargetsNewFacingAtOnce) {
  Orbit orbit;
  orbit.t.frame();
  orbit.follow->Look(120, 0);
  orbit.t.frame();
  ASSERT_NEAR(orbit.follow->yaw, 120, 1e-3f);
  orbit.body->transform().localPosition = Vec3(20, 0, 5);  // teleported and turned
  orbit.body->transform().setLocalEulerAngles(Vec3(0, -90, 0));
  orbit.follow->SnapBehind();
  orbit.t.frame();
  EXPECT_NEAR(orbit.follow->yaw, -90, 1e-3f);
  EXPECT_GT(orbit.camera().x, 20 + 3);  // behind a body that faces -X
  EXPECT_NEAR(orbit.camera().z, 5, 1e-3f);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(ThirdPersonFollow, HidesTheBodyItIsPressedIntoAndOnlyWhatItHid) {
  Orbit orbit;
  orbit.follow->liftBelow = 0;  // pressed close, it stays close
  auto* shown = orbit.body->addComponent<MeshRenderer>();
  GameObject* other = orbit.t->createObject("OtherBody", &orbit.body->transform());
  auto* hiddenElsewhere = other->addComponent<MeshRenderer>();
  hiddenElsewhere->setEnabled(false);  // another character's body, switched off by the game
  orbit.follow->hideWhenClose = orbit.body;
  GameObject* wall = orbit.wall(Vec3(0, 1.5f, -0.6f), Vec3(6, 3, 0.2f));
  orbit.t.frame();
  ASSERT_LT(orbit.follow->currentDistance(), orbit.follow->hideBelow);
  EXPECT_TRUE(orbit.follow->bodyHidden());
  EXPECT_FALSE(shown->enabled());
  wall->transform().localPosition = Vec3(20, 1.5f, -0.6f);
  orbit.t.frames(60);
  EXPECT_FALSE(orbit.follow->bodyHidden());
  EXPECT_TRUE(shown->enabled());
  EXPECT_FALSE(hiddenElsewhere->enabled()) << "what the game hid stays hidden";
}

}  // namespace
}  // namespace engine::testing
