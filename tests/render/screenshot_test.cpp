// The desktop look, checked from real screenshots taken under a private Xvfb display.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/banner_screen.h"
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

// A pillar in the sun throws its shadow on the ground: the picture differs from the same scene
// with shadows off. Both are boxes of one look, so the casters' run shares its mesh and program
// with the last one the camera draws.
TEST_F(ScreenshotTest, APillarInTheSunThrowsItsShadow) {
  const Shot sunny = shoot(fixtureScenes(), "Shade", 0.3);
  const Shot flat = shoot(fixtureScenes(), "ShadeWithoutShadows", 0.3);
  ASSERT_EQ(sunny.exitCode, 0);
  ASSERT_EQ(flat.exitCode, 0);
  EXPECT_GT(shareDifferent(sunny.image, flat.image), 0.015);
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

// Dark stripes across a picture, as shadow acne draws them: every `period` rows, `width` rows
// at a third of their brightness.
Image striped(Image image, int period, int width) {
  for (int y = 0; y < image.height; ++y)
    if (y % period < width)
      for (int x = 0; x < image.width; ++x)
        for (int c = 0; c < 3; ++c) {
          uint8_t& channel = image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + c];
          channel = static_cast<uint8_t>(channel / 3);
        }
  return image;
}

// The first board behind its start title, in the sun, before the title shows: every pixel of it
// as the reference has it, within a tolerance that lets a driver round differently but fails
// stripes (shadow acne, surfaces fighting for a pixel) and holes. PAWPRINT_WRITE_REFERENCES=1
// writes the reference anew from this run.
TEST_F(ScreenshotTest, TheBoardInTheSunMatchesItsReferenceWithoutStripesOrHoles) {
  constexpr double kAfter = 1.0;
  const std::string referenceFile = sourceDir() + "/tests/render/fixtures/board_in_the_sun.png";
  const Shot shot = shoot(gameScenes(), "Game", kAfter);
  ASSERT_EQ(shot.exitCode, 0);
  const engine::ui::Rect region = boardRect(gameScenes(), kAfter, 0.15f);
  ASSERT_GT(region.w * region.h, 100 * 100.0f) << "the board shows large enough to judge";
  const Image board = crop(shot.image, region);
  if (std::getenv("PAWPRINT_WRITE_REFERENCES")) {
    std::string error;
    ASSERT_TRUE(writePng(referenceFile, board, error)) << error;
  }
  Image reference;
  std::string error;
  ASSERT_TRUE(readPng(referenceFile, reference, error)) << error;
  ASSERT_EQ(board.width, reference.width);
  ASSERT_EQ(board.height, reference.height);
  EXPECT_LT(shareDifferent(board, reference, 1), 0.01);
  // The tolerance does fail what it is there for.
  EXPECT_GT(shareDifferent(striped(reference, 6, 2), reference, 1), 0.2);
  EXPECT_GT(shareDifferent(striped(reference, 24, 1), reference, 1), 0.03);
}

// A rewarded video asked for from a level covers the whole window with the network's ad: its
// caption names network, format and placement, and nothing of the board shows through.
TEST_F(ScreenshotTest, ARewardedVideoCoversTheLevelItWasAskedFrom) {
  const Shot level = shoot(gameScenes(), "Game", 1.0);
  ASSERT_EQ(level.exitCode, 0);
  const Shot ad = shoot(gameScenes(), "Splash", 0.5,
                        sourceDir() + "/tests/render/fixtures/rewarded_over_a_level.script");
  ASSERT_EQ(ad.exitCode, 0);
  EXPECT_GT(distinctColours(level.image), 100);
  EXPECT_GT(shareDifferent(level.image, ad.image), 0.8);
  // The level's trees in the corner are gone under the ad's flat backdrop...
  EXPECT_LT(shareDiffering(ad.image, {0, 0, 160, 100}, ad.image.at(5, 5)), 0.01);
  EXPECT_GT(shareDiffering(level.image, {0, 0, 160, 100}, level.image.at(5, 5)), 0.2);
  // ...and the ad's caption is written on its panel.
  EXPECT_GT(shareDiffering(ad.image, {270, 450, 740, 60}, ad.image.at(640, 420)), 0.1);
}

// The standard banner on MAX is a black strip at the top centre with its caption; it is drawn
// over a menu and over a level where the network placed it, and the game's own controls stay in
// sight beside and below it.
TEST_F(ScreenshotTest, TheBannerIsDrawnOverAMenuAndALevelWhereTheNetworkPutsIt) {
  struct Case {
    const char* script;
    const char* scene;
    double after;
    std::vector<std::string> controls;
  };
  const Case cases[] = {
      {"to_mode_selection_with_banner.script", "ModeSelection", 5, {"Canvas/Back", "Canvas/House"}},
      {"to_animal_jam_with_banner.script", "Game", 6.5, {"HUD/TopBar/Pause"}},
  };
  setenv("PAWPRINT_APPLOVIN_SDK_KEY", "screenshot-key", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string file = (scratchFolder() / (std::string(c.scene) + ".png")).string();
    // No app-open ad or interstitial over the menus on the way.
    const int exitCode =
        runGame({"--scenes", gameScenes(), "--first-scene", "Splash", "--platform",
                 "max.interstitial.fill=0", "--platform", "remote.value.SDKEnableOpenAds=false",
                 "--screenshot", file, "--after", std::to_string(c.after), "--script",
                 sourceDir() + "/tests/render/fixtures/" + c.script});
    ASSERT_EQ(exitCode, 0);
    Image image;
    std::string error;
    ASSERT_TRUE(readPng(file, image, error)) << error;
    const engine::ui::Rect banner = platform::BannerScreen::placeOn(
        {1280, 720}, platform::BannerPlace::TopCenter, platform::BannerSize{});
    const uint32_t black = 0x000000ffu;
    const double dark = 1.0 - shareDiffering(image, banner, black);
    EXPECT_GT(dark, 0.8) << "the strip is black";
    EXPECT_GT(1.0 - dark, 0.02) << "with its caption";
    // Just outside it the screen is the game's again.
    const engine::ui::Rect below{banner.x, banner.y + banner.h + 4, banner.w, 6};
    EXPECT_LT(1.0 - shareDiffering(image, below, black), 0.5);
    const auto rects = layoutRects(gameScenes(), c.scene, c.controls, 1.0);
    const uint32_t background = backgroundOf(image);
    for (size_t i = 0; i < c.controls.size(); ++i)
      EXPECT_GT(shareDiffering(image, rects[i], background), 0.25) << c.controls[i];
  }
  unsetenv("PAWPRINT_APPLOVIN_SDK_KEY");
}

TEST_F(ScreenshotTest, ClicksInTheWindowLeadFromTheMainMenuToLevelSelection) {
  std::ifstream in(sourceDir() + "/tests/render/fixtures/to_level_selection.script");
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(drive(gameScenes(), "MainMenu", script), 0);
}

}  // namespace
}  // namespace render::testing
