// Leaving a result: what next level, random level, restart and home store and load.
#include <gtest/gtest.h>

#include <set>

#include "story/ui_manager.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// One stored state and what NextLevel must make of it. Levels count from 0 while unlocked is a
// number of levels, so the newest open level is unlocked - 1.
struct NextCase {
  const char* name;
  int unlocked, total, selected;
  int expectUnlocked, expectSelected;  // expectSelected -1: a random level 0..9
};

class NextLevel : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextLevel, StoresTheFollowingLevelAndReloadsTheModeScene) {
  const auto& c = GetParam();
  StoryEngine game{{{"Story", storyScene()}, {"MainMenu", menuScene()}}};
  auto& store = game.store();
  // With mode 1 selected, the count is read and written under Mode1UnlockedLevels; the check on
  // mode 0's key below relies on this.
  store.SetInt("ModeSelected", 1);
  store.SetInt("Mode1UnlockedLevels", c.unlocked);
  store.SetInt("TotalLevels", c.total);
  store.SetInt("SelectedLevel", c.selected);
  ASSERT_TRUE(game->loadSceneNow("Story"));
  game.play(1.1);
  // Kept only to compare addresses after the reload. The object belongs to the scene being left,
  // so it must not be dereferenced later.
  const auto* before = game->findByPath("Levels");

  UI_Manager::Instance()->NextLevel();
  // The load requested by NextLevel lands at the end of a frame; without this one the old scene
  // would still be there.
  game.frame();

  EXPECT_EQ(store.GetInt("Mode1UnlockedLevels"), c.expectUnlocked);
  // A random draw has no single right answer, so only its range is checked.
  if (c.expectSelected >= 0) {
    EXPECT_EQ(store.GetInt("SelectedLevel"), c.expectSelected);
  } else {
    EXPECT_GE(store.GetInt("SelectedLevel"), 0);
    EXPECT_LE(store.GetInt("SelectedLevel"), 9);
  }
  // The default of -1 tells a key that was never written from one that was written as 0.
  EXPECT_EQ(store.GetInt("Mode0UnlockedLevels", -1), -1) << "another mode's count is untouched";
  ASSERT_NE(game->activeScene(), nullptr);
  EXPECT_EQ(game->activeScene()->name, "Story");
  EXPECT_NE(game->findByPath("Levels"), before) << "the scene was loaded afresh";
}

// With 3 of 10 unlocked, level 2 is the newest: playing on stores 4 unlocked and level 3. Level 1
// is older, so the count stays 3 and only the selection moves, to 2. Once the count reaches or
// passes the total, it stays as it is and the next level is drawn at random, even from an older
// level such as 4 with 12 unlocked.
INSTANTIATE_TEST_SUITE_P(
    Story, NextLevel,
    ::testing::Values(NextCase{"NewestLevelUnlocksTheNext", 1, 10, 0, 2, 1},
                      NextCase{"NewestOfSeveral", 3, 10, 2, 4, 3},
                      NextCase{"OlderLevelMovesOnWithoutUnlocking", 5, 10, 1, 5, 2},
                      NextCase{"LevelJustBelowTheNewest", 3, 10, 1, 3, 2},
                      NextCase{"AllUnlockedPlaysARandomLevel", 10, 10, 9, 10, -1},
                      NextCase{"CountBeyondTheTotalPlaysARandomLevel", 12, 10, 4, 12, -1}),
    [](const auto& info) { return info.param.name; });

// The fixed seed 7 makes the outcome repeatable. With even draws, the chance that 200 of them miss
// a given level is 0.9^200, below one in a billion, so a gap in the set points to the range and
// not to bad luck.
TEST(RandomLevel, DrawsEveryLevelFromZeroToNineAndNothingElse) {
  StoryEngine game{{{"Story", storyScene()}}, 7};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    UI_Manager::Instance()->LoadRandomLevel();
    // Lets the requested load land, so each draw is made from a freshly loaded scene.
    game.frame();
    seen.insert(game.store().GetInt("SelectedLevel"));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(RandomLevel, TheSameSeedDrawsTheSameLevels) {
  auto draws = [](uint64_t seed) {
    StoryEngine game{{{"Story", storyScene()}}, seed};
    // EXPECT_TRUE because the lambda returns a vector: a failing ASSERT_TRUE returns without a
    // value and compiles only in void functions.
    EXPECT_TRUE(game->loadSceneNow("Story"));
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) {
      UI_Manager::Instance()->LoadRandomLevel();
      game.frame();
      out.push_back(game.store().GetInt("SelectedLevel"));
    }
    return out;
  };
  // Each call builds its own engine from the seed, so no generator state carries over from the
  // first run to the second.
  EXPECT_EQ(draws(3), draws(3));
}

struct LeaveCase {
  const char* name;
  // A member function pointer, so that one test body can call either way of leaving on the current
  // manager.
  void (UI_Manager::*leave)();
  const char* scene;
};

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leaving, KeepsTheLevelAndTheCountAndResetsTheTimeScale) {
  const auto& c = GetParam();
  StoryEngine game{{{"Story", storyScene()}, {"MainMenu", menuScene()}}};
  auto& store = game.store();
  store.SetInt("Mode0UnlockedLevels", 3);
  store.SetInt("TotalLevels", 10);
  // Level 2 of 3 unlocked is the newest, the very state in which NextLevel would store 4 and 3.
  // Unchanged values therefore show that leaving does not advance the player.
  store.SetInt("SelectedLevel", 2);
  ASSERT_TRUE(game->loadSceneNow("Story"));
  game.play(1.1);
  // Stopped right before leaving, so the 1 checked below can only come from the leaving itself.
  game->time().timeScale = 0;

  (UI_Manager::Instance()->*c.leave)();
  game.frame();  // the load lands at the end of the frame

  EXPECT_EQ(game->activeScene()->name, c.scene);
  EXPECT_EQ(game->time().timeScale, 1);
  EXPECT_EQ(store.GetInt("SelectedLevel"), 2);
  EXPECT_EQ(store.GetInt("Mode0UnlockedLevels"), 3);
}

INSTANTIATE_TEST_SUITE_P(Story, Leaving,
                         ::testing::Values(LeaveCase{"Restart", &UI_Manager::RestartGame, "Story"},
                                           LeaveCase{"Home", &UI_Manager::GoToHome, "MainMenu"}),
                         [](const auto& info) { return info.param.name; });

TEST(SceneTable, AModeWithoutASceneReloadsTheRunningSceneWithAnError) {
  StoryEngine game{{{"Story", storyScene()}}};
  // No scene is set up for mode 5. The restart still has to end in a running scene, so it takes
  // the current one and logs the mode it could not resolve.
  game.store().SetInt("ModeSelected", 5);
  ASSERT_TRUE(game->loadSceneNow("Story"));
  UI_Manager::Instance()->RestartGame();
  game.frame();
  EXPECT_EQ(game->activeScene()->name, "Story");
  EXPECT_TRUE(engine::Log::instance().contains("sceneAgainstModeNum has no scene for mode 5"));
}

}  // namespace
}  // namespace Mowl::testing
