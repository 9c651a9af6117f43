// The story levels' on-screen controls as shipped: inside the screen, clear of each other and
// of the HUD's other buttons at the common window sizes, each taking the finger that lands on
// it, and the track pad taking the rest of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

struct LayoutCase {
  const char* scene;
  engine::Vec2 screen;
};

class StoryControlsLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StoryControlsLayout, FitTheScreenApartFromEachOtherAndTakeTheirOwnTouches) {
  const LayoutCase& c = GetParam();
  StoryEngine game(testsupport::GameEngine::OverFolder{}, gameScenes());
  game->input().screenSize = c.screen;
  ASSERT_TRUE(game->loadSceneNow(c.scene));
  game.play(1.5);
  // Shown together at times: the look joystick when chosen, the action button at a mission's
  // spot, the objectives in a park level.
  for (const char* sometimes :
       {"HUD/PlayerControls/LookJoystick", "HUD/ActionButton", "HUD/ParkObjectives"})
    game.object(sometimes).setActive(true);
  const std::vector<std::string> controls = {"HUD/PlayerControls/MoveJoystick",
                                             "HUD/PlayerControls/LookJoystick",
                                             "HUD/PlayerControls/RunButton",
                                             "HUD/PlayerControls/JumpButton",
                                             "HUD/ActionButton",
                                             "HUD/HomeButton",
                                             "HUD/PauseButton",
                                             "HUD/HintButton",
                                             "HUD/PlayerBadge",
                                             "HUD/LevelTitle",
                                             "HUD/ParkObjectives"};
  // Boards and labels: taps go through them.
  const std::vector<std::string> showOnly = {"HUD/PlayerBadge", "HUD/LevelTitle",
                                             "HUD/ParkObjectives"};
  auto& events = game->system<engine::ui::EventSystem>();
  std::vector<engine::ui::Rect> boxes;
  for (const std::string& path : controls) {
    const engine::ui::Rect box = engine::ui::screenRect(game.object(path));
    EXPECT_GE(box.x, 0) << path;
    EXPECT_GE(box.y, 0) << path;
    EXPECT_LE(box.x + box.w, c.screen.x) << path;
    EXPECT_LE(box.y + box.h, c.screen.y) << path;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const engine::ui::Rect& other = boxes[i];
      const bool apart = box.x + box.w <= other.x || other.x + other.w <= box.x ||
                         box.y + box.h <= other.y || other.y + other.h <= box.y;
      EXPECT_TRUE(apart) << path << " overlaps " << controls[i];
    }
    boxes.push_back(box);
    if (std::find(showOnly.begin(), showOnly.end(), path) != showOnly.end()) continue;
    engine::ui::Graphic* hit = events.raycast(box.center());
    ASSERT_NE(hit, nullptr) << path;
    EXPECT_EQ(engine::ui::controlFor(hit->gameObject()), &game.object(path)) << path;
  }
  // Everywhere else the free screen is the track pad.
  for (const engine::Vec2 free :
       {c.screen * 0.5f, engine::Vec2(c.screen.x * 0.5f, c.screen.y * 0.9f),
        engine::Vec2(c.screen.x * 0.1f, c.screen.y * 0.4f)}) {
    engine::ui::Graphic* hit = events.raycast(free);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().path(), "HUD/PlayerControls/TrackPad");
  }
}

INSTANTIATE_TEST_SUITE_P(Story, StoryControlsLayout,
                         ::testing::Values(LayoutCase{"HouseMode", {1280, 720}},
                                           LayoutCase{"HouseMode", {1920, 1080}},
                                           LayoutCase{"YardMode", {1280, 720}},
                                           LayoutCase{"YardMode", {1920, 1080}}),
                         [](const auto& info) {
                           return std::string(info.param.scene) + "At" +
                                  std::to_string(static_cast<int>(info.param.screen.x));
                         });

}  // namespace
}  // namespace Mowl::testing
