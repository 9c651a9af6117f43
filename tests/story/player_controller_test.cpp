// The player's third-person controller: walking, running and jumping the movement capsule with
// gravity over slopes, steps and ledges, movement seen from the camera, the HUD controls that
// gate the keys, and the camera after a teleport.
#include "story/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "engine/view/third_person_follow.h"
#include "story/game_manager.h"
#include "story/mowl_fx.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

using engine::Vec3;

// The capsule keeps a skin of 0.02 m to what it stands on; pressed against an edge it may
// settle into it.
constexpr float kOnTheGround = 0.03f;

// A floor at y = 0, the cat's capsule at the origin facing +Z, its camera rig, the HUD's move
// joystick and, in `extra`, whatever a case puts in the way.
std::string yard(const std::string& extra = "") {
  return R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
  {"name": "Player", "components": [
     {"type": "CharacterController", "center": [0, 0.38, 0], "radius": 0.28, "height": 0.76,
      "stepOffset": 0.2},
     {"type": "MowlFx"}, {"type": "Animator"},
     {"type": "Mowl.PlayerController", "followCamera": "FollowCamera",
      "moveJoystick": "HUD/Controls/Move"}],
   "children": [{"name": "CamTarget", "position": [0, 0.55, 0]}]},
  {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "FollowCamera", "components": [{"type": "VirtualCamera"},
     {"type": "ThirdPersonFollow", "target": "Player/CamTarget", "ignore": "Player"}]},
  {"name": "Session", "components": [{"type": "Mowl.GameManager"}]},
  {"name": "Goal", "position": [6, 0, -3], "rotation": [0, 90, 0]},
  {"name": "Start", "position": [-4, 0, 4], "rotation": [0, 180, 0]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
     {"name": "Controls", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}, {"type": "CanvasGroup"}],
      "children": [{"name": "Move", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "anchoredPosition": [300, 300], "sizeDelta": [300, 300]},
        {"type": "Image"}, {"type": "Joystick"}]}]}]})" +
         extra + R"(
]})";
}

std::string block(const std::string& name, Vec3 position, Vec3 size, float tiltX = 0) {
  auto n = [](float v) { return std::to_string(v); };
  return R"(, {"name": ")" + name + R"(", "position": [)" + n(position.x) + "," + n(position.y) +
         "," + n(position.z) + R"(], "rotation": [)" + n(tiltX) +
         R"(, 0, 0], "components": [{"type": "BoxCollider", "size": [)" + n(size.x) + "," +
         n(size.y) + "," + n(size.z) + "]}]}";
}

// A 6 m board 0.2 thick rising at `degrees` toward +Z, its top meeting the floor at z = startZ.
std::string ramp(float startZ, float degrees) {
  const float a = glm::radians(degrees);
  return block("Ramp", Vec3(0, 3 * std::sin(a) - 0.1f / std::cos(a), startZ + 3 * std::cos(a)),
               Vec3(4, 0.2f, 6), -degrees);
}

struct Cat {
  StoryEngine game;
  PlayerController* controller = nullptr;
  engine::physics::CharacterController* capsule = nullptr;
  explicit Cat(const std::string& extra = "") : game({{"Yard", yard(extra)}}) {
    EXPECT_TRUE(game->loadSceneNow("Yard"));
    controller = &game.at<PlayerController>("Player");
    capsule = &game.at<engine::physics::CharacterController>("Player");
    game.frames(30);  // settles on whatever it stands on
  }
  void key(const char* name, bool down) { game->input().keyEvent(name, down); }
  // Holds the keys for `seconds` of game time; returns the lowest and highest feet seen.
  std::pair<float, float> hold(std::initializer_list<const char*> keys, double seconds) {
    for (const char* k : keys) key(k, true);
    std::pair<float, float> range{feet().y, feet().y};
    const double until = game->time().time + seconds - 1e-6;
    while (game->time().time < until) {
      game.frame();
      range.first = std::min(range.first, feet().y);
      range.second = std::max(range.second, feet().y);
    }
    for (const char* k : keys) key(k, false);
    return range;
  }
  Vec3 feet() { return game.object("Player").transform().position(); }
  float facing() { return engine::yawOf(game.object("Player").transform().forward()); }
  engine::ThirdPersonFollow& follow() { return game.at<engine::ThirdPersonFollow>("FollowCamera"); }
};

struct GroundCase {
  const char* name;
  std::string extra;  // what stands in the way, or the ground the cat starts on
  Vec3 start;
  std::function<void(Cat&, std::pair<float, float> heights)> check;  // after 2 s of W
};

class PlayerOnTheGround : public ::testing::TestWithParam<GroundCase> {};

TEST_P(PlayerOnTheGround, WalksWithGravityWhereTheGroundLetsIt) {
  const GroundCase& c = GetParam();
  Cat cat(c.extra);
  cat.game.object("Player").transform().localPosition = c.start;
  cat.game.frames(30);
  ASSERT_TRUE(cat.controller->isGrounded()) << "did not settle";
  const auto heights = cat.hold({"W"}, 2.0);
  c.check(cat, heights);
}

INSTANTIATE_TEST_SUITE_P(
    Story, PlayerOnTheGround,
    ::testing::Values(
        GroundCase{"AlongTheFloor", "", Vec3(0),
                   [](Cat& cat, auto) {
                     EXPECT_NEAR(cat.feet().z, 3.9f, 0.1f);  // 2 m/s after a short start
                     EXPECT_NEAR(cat.feet().y, 0.0f, kOnTheGround);
                     EXPECT_NEAR(cat.feet().x, 0.0f, 1e-3f);
                     EXPECT_TRUE(cat.controller->isGrounded());
                   }},
        GroundCase{"UpALowStep", block("Step", Vec3(0, 0.075f, 6.5f), Vec3(4, 0.15f, 9)), Vec3(0),
                   [](Cat& cat, auto) {
                     EXPECT_GT(cat.feet().z, 3.5f);
                     EXPECT_NEAR(cat.feet().y, 0.15f, 0.03f);
                     EXPECT_TRUE(cat.controller->isGrounded());
                   }},
        GroundCase{"StopsAtAHighStep", block("Step", Vec3(0, 0.2f, 6.5f), Vec3(4, 0.4f, 9)),
                   Vec3(0),
                   [](Cat& cat, auto) {
                     EXPECT_NEAR(cat.feet().z, 2.0f - 0.28f, 0.05f);
                     EXPECT_NEAR(cat.feet().y, 0.0f, kOnTheGround);
                   }},
        GroundCase{"UpAGentleSlope", ramp(0.5f, 20), Vec3(0, 0, -1),
                   [](Cat& cat, auto) {
                     EXPECT_GT(cat.feet().z, 2.5f);
                     EXPECT_NEAR(cat.feet().y,
                                 (cat.feet().z - 0.5f) * std::tan(glm::radians(20.0f)), 0.08f);
                     EXPECT_TRUE(cat.controller->isGrounded());
                   }},
        GroundCase{"NotUpASteepSlope", ramp(0.5f, 60), Vec3(0, 0, -1),
                   [](Cat& cat, auto) {
                     EXPECT_LT(cat.feet().z, 0.8f);
                     EXPECT_LT(cat.feet().y, 0.4f);
                   }},
        GroundCase{"DownALowStepWithoutLeavingTheGround",
                   block("Ledge", Vec3(0, 0.075f, -2), Vec3(4, 0.15f, 4)), Vec3(0, 0.15f, -1),
                   [](Cat& cat, std::pair<float, float> heights) {
                     EXPECT_NEAR(cat.feet().y, 0.0f, kOnTheGround);
                     EXPECT_GT(cat.feet().z, 2.5f);
                     EXPECT_GT(heights.second, 0.14f);
                     EXPECT_TRUE(cat.controller->isGrounded());
                   }},
        GroundCase{"OffAHighLedgeItFallsAndLands",
                   block("Ledge", Vec3(0, 0.75f, -2), Vec3(4, 1.5f, 4)), Vec3(0, 1.5f, -1),
                   [](Cat& cat, auto) {
                     EXPECT_NEAR(cat.feet().y, 0.0f, kOnTheGround);
                     EXPECT_GT(cat.feet().z, 2.0f);
                     EXPECT_TRUE(cat.controller->isGrounded());
                   }},
        GroundCase{"StopsAtAWall", block("Wall", Vec3(0, 1.5f, 2.5f), Vec3(6, 3, 0.2f)), Vec3(0),
                   [](Cat& cat, auto) {
                     EXPECT_NEAR(cat.feet().z, 2.4f - 0.28f, 0.05f);
                     EXPECT_LT(cat.feet().z, 2.4f - 0.28f);
                     EXPECT_NEAR(glm::length(cat.capsule->velocity()), 0.0f, 0.01f);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerController, RunsFasterThanItWalksAndFacesWhereItGoes) {
  Cat cat;
  cat.hold({"D"}, 1.0);  // right of the camera: +X
  const float walked = cat.feet().x;
  EXPECT_NEAR(walked, 1.9f, 0.1f);
  EXPECT_NEAR(cat.facing(), 90, 1);
  EXPECT_FALSE(cat.controller->isRunning());
  cat.game.frames(30);
  cat.hold({"D", "Left Shift"}, 1.0);
  EXPECT_NEAR(cat.feet().x - walked, 4.2f, 0.15f);
  cat.key("Gamepad Left Shoulder", true);  // the gamepad's run, with the left stick
  cat.game->input().setStick(engine::Input::Stick::Move, {0, -1});
  cat.game.play(0.5);
  EXPECT_TRUE(cat.controller->isRunning());
  EXPECT_NEAR(std::abs(cat.facing()), 180, 1);
}

TEST(PlayerController, MovesAsSeenFromTheCamera) {
  Cat cat;
  cat.follow().Look(-90, 0);  // the camera now looks along -X
  cat.hold({"W"}, 1.0);
  EXPECT_LT(cat.feet().x, -1.5f);
  EXPECT_NEAR(cat.feet().z, 0.0f, 0.05f);
  cat.game->input().setStick(engine::Input::Stick::Look, {1, 0});  // turns it back right
  cat.game.play(0.6);
  cat.game->input().setStick(engine::Input::Stick::Look, {0, 0});
  EXPECT_NEAR(cat.follow().yaw, -90 + 0.6f * cat.controller->lookSpeed, 3);
}

TEST(PlayerController, JumpsToItsHeightOnceAndLands) {
  Cat cat(block("Ceiling", Vec3(5, 1.3f, 0), Vec3(2, 0.2f, 2)));
  cat.key("Space", true);
  cat.game.frame();
  cat.key("Space", false);
  EXPECT_FALSE(cat.controller->isGrounded());
  float top = 0;
  for (int i = 0; i < 18; ++i) {  // past the top
    cat.game.frame();
    top = std::max(top, cat.feet().y);
  }
  EXPECT_NEAR(top, cat.controller->jumpHeight, 0.06f);
  cat.key("Space", true);  // no second jump in the air
  cat.game.frame();
  cat.key("Space", false);
  for (int i = 0; i < 30; ++i) {
    cat.game.frame();
    EXPECT_LE(cat.feet().y, top + 1e-4f);
  }
  EXPECT_TRUE(cat.controller->isGrounded());
  EXPECT_NEAR(cat.feet().y, 0.0f, kOnTheGround);

  // Under a low ceiling the rise stops at it.
  cat.game.object("Player").transform().localPosition = Vec3(5, 0, 0);
  cat.game.frames(5);
  const auto heights = cat.hold({"Space"}, 0.8);
  EXPECT_LT(heights.second, 1.2f - 0.76f + 0.01f);
  EXPECT_NEAR(cat.feet().y, 0.0f, kOnTheGround);
}

TEST(PlayerController, InputWorksOnlyWhileItsOnScreenControlTakesTouches) {
  Cat cat;
  cat.game.object("HUD/Controls/Move").setActive(false);  // the HUD hid the move joystick
  cat.hold({"W"}, 0.5);
  EXPECT_NEAR(cat.feet().z, 0.0f, 1e-3f);
  cat.game.object("HUD/Controls/Move").setActive(true);
  auto& group = cat.game.at<engine::ui::CanvasGroup>("HUD/Controls");
  group.blocksRaycasts = false;  // faded out for a cutscene
  cat.game->input().setStick(engine::Input::Stick::Move, {0, 1});
  cat.game.play(0.5);
  EXPECT_NEAR(cat.feet().z, 0.0f, 1e-3f);
  group.blocksRaycasts = true;
  cat.game.play(0.5);
  EXPECT_GT(cat.feet().z, 0.5f);
  cat.game->input().setStick(engine::Input::Stick::Move, {0, 0});
  // A finger holding the joystick up when the controls fade out moves the cat no further.
  using Type = engine::PointerEvent::Type;
  cat.game->input().queue({Type::Down, {300, 780}, 0});
  cat.game.frame();
  cat.game->input().queue({Type::Drag, {300, 680}, 0});
  cat.game.play(0.5);
  const float held = cat.feet().z;
  EXPECT_GT(held, 1.2f);
  group.blocksRaycasts = false;
  cat.game.play(0.5);
  EXPECT_NEAR(cat.feet().z, held, 0.1f);  // no more than it takes to stop
}

TEST(PlayerController, StandsStillWhileTheCapsuleIsOffOrTheBodyGlides) {
  Cat cat;
  cat.capsule->setEnabled(false);
  cat.game.object("Player").transform().localPosition = Vec3(0, 2, 0);  // no gravity either
  cat.hold({"W"}, 0.5);
  EXPECT_EQ(cat.feet(), Vec3(0, 2, 0));
  cat.capsule->setEnabled(true);
  cat.game.play(1.0);
  EXPECT_NEAR(cat.feet().y, 0.0f, kOnTheGround);
  cat.game.at<MowlFx>("Player").LerpToObject(&cat.game.object("Goal"));
  cat.hold({"D"}, 0.5);  // the glide alone moves it
  EXPECT_NEAR(glm::length(cat.feet() - Vec3(6, 0, -3)), 0.0f, 0.05f);
}

TEST(PlayerController, TheCameraIsBehindThePlayerAfterATeleportAndFollowsAGlide) {
  Cat cat;
  cat.follow().Look(150, 0);
  cat.game.frame();
  GameManager* session = GameManager::Instance();
  session->player = &cat.game.at<engine::Animator>("Player");
  session->TeleportPlayer(&cat.game.object("Goal"));
  cat.game.play(0.6);
  EXPECT_NEAR(glm::length(cat.feet() - Vec3(6, 0, -3)), 0.0f, 0.05f);
  EXPECT_NEAR(cat.follow().yaw, 90, 1e-2f);  // the Goal faces +X
  const Vec3 camera = cat.game.object("MainCamera").transform().position();
  EXPECT_LT(camera.x, 6 - 2);
  EXPECT_NEAR(camera.z, -3, 0.05f);
  // A glide carries the camera along behind: it looks at the player from its distance all the
  // way, and lands where it was meant to.
  session->LerpToTransform(&cat.game.object("Start"));
  for (int i = 0; i < 40; ++i) {
    cat.game.frame();
    const engine::Transform& view = cat.game.object("MainCamera").transform();
    const Vec3 target = cat.game.object("Player/CamTarget").transform().position();
    EXPECT_NEAR(glm::length(target - view.position()), cat.follow().distance, 0.01f);
    EXPECT_NEAR(glm::dot(view.forward(), glm::normalize(target - view.position())), 1, 1e-3f);
  }
  EXPECT_NEAR(glm::length(cat.feet() - Vec3(-4, 0, 4)), 0.0f, 0.05f);
}

// The shipped cat in the house: the animator shows what the body does.
TEST(PlayerController, TheCatsAnimatorShowsIdleWalkRunAndJump) {
  StoryEngine game(testsupport::GameEngine::OverFolder{}, gameScenes());
  ASSERT_TRUE(game->loadSceneNow("HouseMode"));
  game.play(1.5);
  auto& animator = game.at<engine::Animator>("Player");
  EXPECT_EQ(animator.currentState(), "Idle");
  game->input().keyEvent("W", true);
  game.play(0.5);
  EXPECT_EQ(animator.currentState(), "Walk");
  EXPECT_NEAR(animator.GetFloat("Speed"), 2.0f / 4.5f, 0.02f);
  game->input().keyEvent("Left Shift", true);
  game.play(0.3);
  EXPECT_EQ(animator.currentState(), "Run");
  game->input().keyEvent("Left Shift", false);
  game->input().keyEvent("W", false);
  game.play(0.5);
  EXPECT_EQ(animator.currentState(), "Idle");
  game->input().keyEvent("Space", true);
  game.frame();
  game->input().keyEvent("Space", false);
  game.play(0.2);
  EXPECT_EQ(animator.currentState(), "Jump");
  EXPECT_FALSE(animator.GetBool("Grounded"));
  game.play(0.8);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_TRUE(animator.GetBool("Grounded"));
}

}  // namespace
}  // namespace Mowl::testing
