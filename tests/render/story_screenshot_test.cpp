// Story levels on screen, from real screenshots: a cutscene (the skip button over the scene, the
// cat's controls faded out) and a dialogue (its line in the box over the room).
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"
#include "screenshot_support.h"

namespace render::testing {
namespace {

// A screenshot of the house with `level` chosen, SECONDS after `script` (a window script) ends.
Shot houseLevel(int level, const std::string& script, double after) {
  const fs::path profile = scratchFolder() / "profile";
  fs::create_directories(profile);
  {
    engine::KeyValueStore store((profile / "store.db").string());
    store.SetInt("SelectedLevel", level);
    store.Flush();
  }
  const fs::path scriptFile = scratchFolder() / "level.script";
  std::ofstream(scriptFile) << script;
  const std::string file = (scratchFolder() / "level.png").string();
  Shot shot;
  shot.exitCode = runGame({"--scenes", gameScenes(), "--first-scene", "HouseMode", "--data-dir",
                           profile.string(), "--script", scriptFile.string(), "--screenshot", file,
                           "--after", std::to_string(after)});
  std::string error;
  if (shot.exitCode == 0 && !readPng(file, shot.image, error)) ADD_FAILURE() << error;
  if (const char* keep = std::getenv("PAWPRINT_KEEP_SHOTS"))
    fs::copy_file(file, fs::path(keep) / ("house_level" + std::to_string(level) + ".png"),
                  fs::copy_options::overwrite_existing);
  return shot;
}

constexpr uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r) << 24 | static_cast<uint32_t>(g) << 16 |
         static_cast<uint32_t>(b) << 8 | 0xff;
}

TEST_F(ScreenshotTest, ACutsceneShowsItsSkipButtonAndNoControls) {
  // Pepper runs through the kitchen; two seconds in, the controls have faded out.
  const Shot shot = houseLevel(4, "wait 1\n", 2.2);
  ASSERT_EQ(shot.exitCode, 0);
  EXPECT_GT(distinctColours(shot.image), 100);
  const auto rects =
      layoutRects(gameScenes(), "HouseMode", {"HUD/SkipButton", "HUD/PlayerControls/JumpButton"});
  const uint32_t background = backgroundOf(shot.image);
  EXPECT_GT(shareDiffering(shot.image, rects[0], background), 0.25);
  // Where the jump button stood, the scene shows through: no button colour there.
  const Shot playing = houseLevel(0, "wait 1\n", 1);
  ASSERT_EQ(playing.exitCode, 0);
  const Image faded = crop(shot.image, rects[1]);
  const Image shown = crop(playing.image, rects[1]);
  EXPECT_GT(shareDifferent(faded, shown, 1), 0.3);
}

TEST_F(ScreenshotTest, ADialogueShowsItsLineInTheBox) {
  // Hide and seek: the cat walks up to Mia and taps the paw; her first line shows.
  const Shot shot = houseLevel(3,
                               "wait 1.5\nkey down W\nwait 0.4\nkey up W\nwait 0.3\n"
                               "tap HUD/ActionButton\n",
                               0.6);
  ASSERT_EQ(shot.exitCode, 0);
  const auto rects = layoutRects(gameScenes(), "HouseMode",
                                 {"HUD/DialoguePanel", "HUD/DialoguePanel/DialogueText"});
  // The cream box, with dark letters in it.
  const uint32_t cream = rgb(0xff, 0xf6, 0xe5);
  EXPECT_LT(shareDiffering(shot.image, rects[0], cream), 0.5);
  EXPECT_GT(shareDiffering(shot.image, rects[1], cream), 0.03);
}

}  // namespace
}  // namespace render::testing
