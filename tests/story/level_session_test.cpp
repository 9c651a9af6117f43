// A story session from the scene start to a result: the start routine, the stored level, the
// player's start pose, completion and failure.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "story/game_manager.h"
#include "story/level_manager.h"
#include "story/movement_capsule.h"
#include "story/ui_manager.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// Runs each test in its own engine with the story and menu scenes. Values a session must find at
// its start, such as a coin balance, go into the store before start(), which writes the level,
// loads the scene and plays past the start routine's one-second wait. Only then are the level, the
// player's pose and the HUD ready to check.
struct Session : ::testing::Test {
  StoryEngine game{{{"Story", storyScene()}, {"MainMenu", menuScene()}}};
  // Takes the parents into account, so an object under a switched-off parent counts as inactive.
  // The path has to exist, because the result is dereferenced; a test for a removed object
  // compares findByPath with nullptr instead.
  bool active(const std::string& path) { return game->findByPath(path)->activeInHierarchy(); }
  // The level is stored before the load so that the start routine finds it, and 1.05 s is just
  // enough to pass its one-second mark. A failed ASSERT_TRUE returns from this helper only, and
  // the calling test runs on.
  void start(int storedLevel) {
    game.store().SetInt("SelectedLevel", storedLevel);
    ASSERT_TRUE(game->loadSceneNow("Story"));
    game.play(1.05);
  }
};

TEST_F(Session, InitBehaviourIsRaisedOnceAfterOneSecondOfGameTime) {
  ASSERT_TRUE(game->loadSceneNow("Story"));
  int raised = 0;
  game.frame();
  // Added one frame into the scene and well before the second is up, so the counter sees the first
  // raise as well as a repeated one.
  GameManager::Instance()->InitBehaviour.addListener([&] { ++raised; });
  game.play(0.9);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(active("HUD/Loading"));
  EXPECT_FALSE(movementCapsuleEnabled(game->findByPath("Player"))) << "off while loading";
  game->time().timeScale = 0;  // a paused game holds the start routine
  for (int i = 0; i < 120; ++i) game.frame();
  EXPECT_EQ(raised, 0);
  game->time().timeScale = 1;
  // The 0.9 s before the pause and these 0.2 s make 1.1 s of game time. The wait therefore resumes
  // where it stopped; one that started over would have only 0.2 s behind it and raise nothing yet.
  game.play(0.2);
  EXPECT_EQ(raised, 1);
  game.play(3);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(active("HUD/Loading"));
  EXPECT_TRUE(movementCapsuleEnabled(game->findByPath("Player")));
}

TEST_F(Session, TheStoredLevelIsShownAndThePlayerStandsAtItsStart) {
  start(1);
  EXPECT_FALSE(active("Levels/L0"));
  EXPECT_TRUE(active("Levels/L1"));
  EXPECT_FALSE(active("Levels/L2"));
  // The x value tells the levels apart: the starts of L0, L1 and L2 lie at 10, 20 and 30, so 20
  // can only come from level 1.
  const auto& player = game->findByPath("Player")->transform();
  EXPECT_FLOAT_EQ(player.localPosition.x, 20);
  EXPECT_FLOAT_EQ(player.localPosition.z, 2);
  EXPECT_NEAR(player.localEulerAngles().y, 90, 0.05);
  EXPECT_EQ(LevelManager::Instance()->player, game->findByPath("Player"));
}

TEST_F(Session, AStoredLevelWithoutAnEntryFallsBackToLevelZero) {
  start(42);
  EXPECT_TRUE(active("Levels/L0"));
  // The fallback is also written back, so later readers of the key get level 0 and not 42.
  EXPECT_EQ(game.store().GetInt("SelectedLevel"), 0);
  EXPECT_TRUE(engine::Log::instance().contains("Stored level 42 matches no level"));
}

TEST_F(Session, CompletionCreditsAHundredCoinsWhateverTheRewardShows) {
  game.store().SetInt("Coins", 7);
  start(2);
  LevelManager::Instance()->_LevelComplete();
  // 7 + 100 = 107. The panel's 25 below is display only and has no part in the sum.
  EXPECT_EQ(game.store().GetInt("Coins"), 107);
  EXPECT_TRUE(active("HUD/Complete"));
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Complete/Coins").text, "25");
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Complete/Progress").text, "1/2");
  // The running level's own Completed object comes on, while that of L0 stays off.
  EXPECT_TRUE(active("Levels/L2/Completed"));
  EXPECT_FALSE(active("Levels/L0/Completed"));

  LevelManager::Instance()->_LevelComplete();  // no guard: every step repeats
  EXPECT_EQ(game.store().GetInt("Coins"), 207);
  EXPECT_EQ(game.store().GetInt("LevelCompleteProgress"), 2);
}

TEST_F(Session, FailureOpensTheFailPanelAndRaisesTheLevelsEvent) {
  game.store().SetInt("Coins", 7);
  start(0);
  LevelManager::Instance()->_LevelFail();
  EXPECT_TRUE(active("HUD/Fail"));
  EXPECT_TRUE(active("Levels/L0/Failed"));
  // Failing neither credits nor takes coins: the 7 from before the session remain.
  EXPECT_EQ(game.store().GetInt("Coins"), 7);
}

TEST_F(Session, SkippingMarksTheLevelSkippedAndCompletesIt) {
  start(0);
  auto* session = GameManager::Instance();
  EXPECT_FALSE(session->levelSkipped);
  session->SkipLevel();
  EXPECT_TRUE(session->levelSkipped);
  // Skipping runs the same completion as finishing, so the level's Completed object comes on and
  // the usual 100 coins arrive, here on top of an empty balance.
  EXPECT_TRUE(active("Levels/L0/Completed"));
  EXPECT_EQ(game.store().GetInt("Coins"), 100);
}

TEST_F(Session, TeleportPlacesThePlayerAfterHalfASecond) {
  start(0);
  auto* target = game->findByPath("Levels/L2/Start");
  GameManager::Instance()->TeleportPlayer(target);
  // At 0.4 s the wait is still running: the player stands at L0's start, x = 10, with the capsule
  // off. The further 0.15 s brings it to 0.55 s, past the half second, when the player is at x =
  // 30 and the capsule is on again.
  game.play(0.4);
  auto& player = game->findByPath("Player")->transform();
  EXPECT_FLOAT_EQ(player.localPosition.x, 10);
  EXPECT_FALSE(movementCapsuleEnabled(game->findByPath("Player")));
  game.play(0.15);
  EXPECT_FLOAT_EQ(player.localPosition.x, 30);
  EXPECT_TRUE(movementCapsuleEnabled(game->findByPath("Player")));
  EXPECT_TRUE(engine::Log::instance().contains("PLAYER TELEPORTED to: (30.00, 0.00, 2.00)"));
}

TEST_F(Session, DoubleCoinsVideoAddsTwoHundredAndShowsTheBalance) {
  game.store().SetInt("Coins", 50);
  start(0);
  GameManager::Instance()->Reward_Video();
  // 50 + 200 = 250. The coin text then shows this whole balance, unlike after a completion, where
  // it shows the level's reward.
  EXPECT_EQ(game.store().GetInt("Coins"), 250);
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Complete/Coins").text, "250");
}

TEST_F(Session, ASecondManagerGivesWayToTheFirst) {
  start(0);
  auto* first = GameManager::Instance();
  auto* extra = game->createObject("Extra");
  extra->addComponent<GameManager>();
  game.frame();
  game.frame();
  EXPECT_EQ(GameManager::Instance(), first);
  // The whole extra object goes, not just its component, and the instance pointer never moves to
  // the newcomer.
  EXPECT_EQ(game->findByPath("Extra"), nullptr);
}

TEST(SessionSingleton, AMissingManagerIsCreatedOnFirstUse) {
  StoryEngine game{{{"Empty", menuScene()}}};
  ASSERT_TRUE(game->loadSceneNow("Empty"));
  UI_Manager* hud = UI_Manager::Instance();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->gameObject().name, "UI_Manager");
  // The second call returns the object made by the first, so asking repeatedly does not pile up
  // managers.
  EXPECT_EQ(UI_Manager::Instance(), hud);
  hud->LevelComplete(5);  // no panels configured: nothing to show, nothing breaks
}

}  // namespace
}  // namespace Mowl::testing
