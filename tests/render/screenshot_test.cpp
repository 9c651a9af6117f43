// The desktop look, checked from real screenshots taken under a private Xvfb display.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screenshot_support.h"

namespace render::testing {
namespace {

TEST_F(ScreenshotTest, MenuFixtureShowsItsLabelsAndButtons) {
  const Shot shot = shoot(fixtureScenes(), "Menu", 0.3);
  ASSERT_EQ(shot.exitCode, 0);
  ASSERT_EQ(shot.image.width, 1280);
  ASSERT_EQ(shot.image.height, 720);
  EXPECT_GT(distinctColours(shot.image), 20);
  const uint32_t background = backgroundOf(shot.image);
  EXPECT_GT(
      shareDiffering(shot.image, layoutRect(fixtureScenes(), "Menu", "Canvas/CoinPanel/CoinText"),
                     background),
      0.3);
  EXPECT_GT(shareDiffering(shot.image, layoutRect(fixtureScenes(), "Menu", "Canvas/PlayButton"),
                           background),
            0.8);
  // White label letters on the green button.
  const engine::ui::Rect label = layoutRect(fixtureScenes(), "Menu", "Canvas/PlayButton/Label");
  EXPECT_GT(
      shareDiffering(shot.image, label,
                     shot.image.at(static_cast<int>(label.x) + 4, static_cast<int>(label.y) + 4)),
      0.05);
}

TEST_F(ScreenshotTest, WindowClicksReachTheUiThroughItsHitTest) {
  struct Case {
    const char* what;
    const char* script;
    int exitCode;
  };
  const Case cases[] = {
      {"a click on the button", "tap Canvas/PlayButton\nexpect active Canvas/Done\n", 0},
      {"raw mouse events on the button",
       "pointer down 640 440\nframes 1\npointer up 640 440\nframes 2\nexpect active Canvas/Done\n",
       0},
      {"a click beside it",
       "pointer down 40 300\nframes 1\npointer up 40 300\nframes 2\nexpect inactive Canvas/Done\n",
       0},
      {"a wrong expectation fails", "frames 2\nexpect active Canvas/Done\n", 1},
      {"a bad line is refused before the game runs", "tap\n", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drive(fixtureScenes(), "Menu", c.script), c.exitCode) << c.what;
}

TEST_F(ScreenshotTest, WorldFixtureDrawsItsModelsUnderTheUi) {
  const Shot room = shoot(fixtureScenes(), "Room", 0.5);
  ASSERT_EQ(room.exitCode, 0);
  EXPECT_GT(distinctColours(room.image), 40);
  // The sky at the top, the ginger cat in the middle, the hint box at the bottom.
  const uint32_t sky = room.image.at(640, 10);
  EXPECT_GT(shareDiffering(room.image, {560, 280, 160, 160}, sky), 0.9);
  const engine::ui::Rect hint = layoutRect(fixtureScenes(), "Room", "Canvas/Hint");
  EXPECT_GT(shareDiffering(room.image, hint, room.image.at(640, 500)), 0.5);

  const Shot menu = shoot(fixtureScenes(), "Menu", 0.5);
  ASSERT_EQ(menu.exitCode, 0);
  EXPECT_GT(shareDifferent(room.image, menu.image), 0.5);
}

TEST_F(ScreenshotTest, GameScreensShowTheirCoinsButtonsAndWorld) {
  struct Case {
    const char* scene;
    std::vector<std::string> controls;  // each must stand out from the background
  };
  const Case cases[] = {
      {"MainMenu", {"Canvas/CoinBar/CoinText", "Canvas/Play", "Canvas/Settings"}},
      {"LevelSelection", {"Canvas/HousePanel/Level0", "Canvas/Back", "Canvas/Start"}},
      {"HouseMode", {}},
  };
  std::vector<Image> images;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const Shot shot = shoot(gameScenes(), c.scene, 1.5);
    ASSERT_EQ(shot.exitCode, 0);
    EXPECT_GT(distinctColours(shot.image), 20);
    const uint32_t background = backgroundOf(shot.image);
    const auto rects = layoutRects(gameScenes(), c.scene, c.controls, 1.5);
    for (size_t i = 0; i < c.controls.size(); ++i) {
      EXPECT_GT(rects[i].w * rects[i].h, 400.0f) << c.controls[i];
      EXPECT_GT(shareDiffering(shot.image, rects[i], background), 0.25) << c.controls[i];
    }
    images.push_back(shot.image);
  }
  // The story level is a lit 3D room, unlike the flat menus.
  EXPECT_GT(distinctColours(images[2]), 100);
  for (size_t a = 0; a < images.size(); ++a)
    for (size_t b = a + 1; b < images.size(); ++b)
      EXPECT_GT(shareDifferent(images[a], images[b]), 0.2)
          << cases[a].scene << " vs " << cases[b].scene;
}

TEST_F(ScreenshotTest, ClicksInTheWindowLeadFromTheMainMenuToLevelSelection) {
  std::ifstream in(sourceDir() + "/tests/render/fixtures/to_level_selection.script");
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(drive(gameScenes(), "MainMenu", script), 0);
}

}  // namespace
}  // namespace render::testing
