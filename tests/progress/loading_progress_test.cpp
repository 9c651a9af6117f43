// A loading overlay's bar fills over the wait it stands for, in game time, from empty each time.
#include "progress/loading_progress.h"

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "menu_test_support.h"

namespace progress::testing {
namespace {

// The first overlay's bar is saved at 0.7, so an empty bar on showing proves a reset. The second
// overlay is active from the load, names no percent text and waits in real time.
const char* kOverlay = R"({"objects": [
  {"name": "Loading", "active": false, "components": [
    {"type": "LoadingProgress", "bar": "Loading/Bar", "percent": "Loading/Percent", "seconds": 2}],
   "children": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.7}]},
                {"name": "Percent", "components": [{"type": "Text"}]}]},
  {"name": "RealLoading", "components": [
    {"type": "LoadingProgress", "bar": "RealLoading/Bar", "seconds": 1, "realTime": true}],
   "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}
]})";

TEST(LoadingProgress, FillsOverItsSecondsFromEmptyEachTimeItShows) {
  MenuEngine game{{{"Menu", kOverlay}}};
  ASSERT_TRUE(game->loadSceneNow("Menu"));
  auto& bar = game.at<engine::ui::Image>("Loading/Bar");
  game.object("Loading").setActive(true);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.0f);
  // Half a second of the two-second wait fills a quarter of the bar: 0.5 / 2 = 0.25.
  game.play(0.5);
  EXPECT_NEAR(bar.fillAmount, 0.25f, 0.01f);
  EXPECT_EQ(game.at<engine::ui::Text>("Loading/Percent").text, "25%");
  game->time().timeScale = 0;  // the wait is game time: it holds while the game does
  // The half second already played and these thirty frames together fill the one-second real-time
  // bar, while the game-time bar stays put.
  game.frames(30);
  EXPECT_NEAR(bar.fillAmount, 0.25f, 0.01f);
  EXPECT_NEAR(game.at<engine::ui::Image>("RealLoading/Bar").fillAmount, 1.0f, 1e-3)
      << "one that waits in real time goes on";
  game->time().timeScale = 1;
  // Three seconds exceed the 1.5 still missing, so this also checks that the bar stops at 1 and
  // the text at 100%.
  game.play(3);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f);
  EXPECT_EQ(game.at<engine::ui::Text>("Loading/Percent").text, "100%");
  game.object("Loading").setActive(false);
  game.object("Loading").setActive(true);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.0f);
}

}  // namespace
}  // namespace progress::testing
