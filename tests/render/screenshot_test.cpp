// The desktop look, checked from real screenshots taken under a private Xvfb display.
#include <fstream>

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

}  // namespace
}  // namespace render::testing
