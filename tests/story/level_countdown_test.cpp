// A level's shown time limit: the label counts the whole seconds left down in game time, holds
// while paused, raises its event once at zero, and stopping or leaving the level hides it.
#include "story/level_countdown.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/ui/graphic.h"
#include "story/objectives_counter.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// Seconds are rounded up, so 89.99 still reads 1:30 and 0.01 still reads 0:01; 0:00 means that
// nothing is left. Time below zero also reads 0:00, and minutes get no leading zero.
TEST(LevelCountdownText, WholeSecondsLeftRoundedUp) {
  const std::pair<double, const char*> cases[] = {
      {90, "1:30"},  {89.99, "1:30"}, {89.0, "1:29"}, {60, "1:00"},   {59.5, "1:00"},
      {9.2, "0:10"}, {0.01, "0:01"},  {0, "0:00"},    {-0.5, "0:00"}, {600, "10:00"},
  };
  for (const auto& [left, text] : cases) EXPECT_EQ(LevelCountdown::format(left), text) << left;
}

// The panel starts inactive, so a test can tell that starting the countdown is what shows it. The
// name passed to count and tally has to match the path that timesUp() reads.
std::string countdownScene() {
  return R"({"objects": [
  {"name": "Level", "children": [{"name": "Timer", "components": [{"type": "LevelCountdown",
     "seconds": 3, "panel": "HUD/Countdown", "label": "HUD/Countdown/Label",
     "OnTimeUp": [)" +
         count("TimeUp") + R"(]}]}]},
  {"name": "HUD", "children": [{"name": "Countdown", "active": false, "children": [
     {"name": "Label", "components": [{"type": "Text"}]}]}]},
  {"name": "Tallies", "children": [)" +
         tally("TimeUp") + R"(]}
]})";
}

struct Countdown : ::testing::Test {
  std::unique_ptr<StoryEngine> game;
  void SetUp() override {
    game = std::make_unique<StoryEngine>(
        std::map<std::string, std::string>{{"Story", countdownScene()}});
    ASSERT_TRUE((*game)->loadSceneNow("Story"));
    game->frame();
  }
  LevelCountdown& timer() { return game->at<LevelCountdown>("Level/Timer"); }
  std::string label() { return game->at<engine::ui::Text>("HUD/Countdown/Label").text; }
  int timesUp() { return game->at<ObjectivesCounter>("Tallies/TimeUp").objectivesCompleted; }
};

TEST_F(Countdown, CountsDownInGameTimeAndRaisesItsEventOnce) {
  EXPECT_FALSE(game->shown("HUD/Countdown"));
  timer()._StartCountdown();
  EXPECT_TRUE(game->shown("HUD/Countdown"));
  EXPECT_EQ(label(), "0:03");
  // 3 - 1.1 leaves 1.9 s, which rounds up to 0:02.
  game->play(1.1);
  EXPECT_EQ(label(), "0:02");
  // Paused: real time passes, the limit holds.
  (*game)->time().timeScale = 0;
  game->playReal(5);
  EXPECT_EQ(label(), "0:02");
  EXPECT_EQ(timesUp(), 0);
  (*game)->time().timeScale = 1;
  // Game time is now 1.1 + 1.8 = 2.9 s, just short of the limit; the 0.2 s after it crosses zero.
  game->play(1.8);
  EXPECT_EQ(timesUp(), 0);
  game->play(0.2);
  EXPECT_EQ(label(), "0:00");
  EXPECT_EQ(timesUp(), 1);
  // Playing on past zero tells an event raised once from one raised on each frame with no time
  // left.
  game->play(2);
  EXPECT_EQ(timesUp(), 1);
}

TEST_F(Countdown, StoppingOrLeavingTheLevelHidesItAndRaisesNothing) {
  timer()._StartCountdown();
  game->play(1);
  timer()._StopCountdown();
  EXPECT_FALSE(game->shown("HUD/Countdown"));
  // Two seconds were left at the stop, so a countdown that was merely hidden would run out within
  // these three.
  game->play(3);
  EXPECT_EQ(timesUp(), 0);

  // A restart counts the full time again; the level switched off stops it.
  timer()._StartCountdown();
  // Half a second of the fresh 3 s is left. Resuming from the 2 s left at the stop would already
  // have run out here.
  game->play(2.5);
  EXPECT_EQ(label(), "0:01");
  game->object("Level").setActive(false);
  EXPECT_FALSE(game->shown("HUD/Countdown"));
  game->play(2);
  EXPECT_EQ(timesUp(), 0);
  game->object("Level").setActive(true);
  // The half second left when the level went off is not carried over: the new start shows the full
  // limit.
  timer()._StartCountdown();
  EXPECT_EQ(label(), "0:03");
}

}  // namespace
}  // namespace Mowl::testing
