// The HUD on the real Animal Jam scene: the win sequence and its play time, next, the rewarded
// multiplier, the rewarded skip, replay and the developer buttons around a win.
#include <gtest/gtest.h>

#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/hud/game_ui_controller.h"
#include "puzzle/hud/hud_text.h"
#include "puzzle/hud/rewarded_ad_offer.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle_game_support.h"

namespace puzzle {
namespace {

using testing::atLevel;
using testing::PuzzleGame;

GameUIController& hud() { return *GameUIController::instance(); }
UIController& front() { return *UIController::instance(); }
// An object that is not found counts as inactive, so a false check also holds for a path that has
// been renamed. Keep the paths here in step with the scene.
bool active(PuzzleGame& game, const std::string& path) {
  engine::GameObject* object = game.engine().findByPath(path);
  return object && object->activeInHierarchy();
}
std::string caption(PuzzleGame& game) {
  return game.engine().findByPath("HUD/TopBar/LevelText")->getComponent<engine::ui::Text>()->text;
}

// The third level (three animals, no tutorial) played to its win along its solution.
void winThirdLevel(PuzzleGame& game) {
  // The order 1, 2, 0 is the solution, with 0.8 s for each of the first two animals to clear the
  // way. The end is awaited by the WinStage flag, not by a fixed time.
  game.startPlaying();
  PuzzleGame::move(1, BoardDirection::PlusX);
  game.play(0.8);
  PuzzleGame::move(2, BoardDirection::PlusX);
  game.play(0.8);
  PuzzleGame::move(0, BoardDirection::PlusZ);
  ASSERT_TRUE(game.waitFor([] { return GameController::state().WinStage; }, 20));
}

TEST(HudGame, WinFadesFromBlackThenShowsTheCompleteScreen) {
  PuzzleGame game(atLevel(2));
  winThirdLevel(game);
  EXPECT_TRUE(active(game, "BlackFadeCanvas"));
  EXPECT_TRUE(active(game, "Main Camera/WinConfetti"));
  EXPECT_FALSE(active(game, "HUD/LevelComplete"));
  EXPECT_EQ(PuzzleGame::coins(), 14);  // credited at the win
  EXPECT_EQ(front().GetCoinsText()->text, "14");
  // The fade after a win ends between 2.9 s and 3.1 s, which is why other tests play 3.1 s before
  // they use the complete screen.
  game.play(2.9);
  EXPECT_FALSE(active(game, "HUD/LevelComplete"));
  game.play(0.2);
  EXPECT_FALSE(active(game, "BlackFadeCanvas"));
  EXPECT_TRUE(active(game, "HUD/LevelComplete"));
  EXPECT_FALSE(hud().replayButtonShown());
  EXPECT_FALSE(hud().skipButtonShown());
}

TEST(HudGame, WonLevelTimeIsShownAndTheTimerRestarts) {
  PuzzleGame game(atLevel(2));
  winThirdLevel(game);
  // Hold the clock at 12.345 s up to the frame the fade ends in (the timer grows after it).
  GameController* controller = GameController::instance();
  // The clock is written before each frame because the game keeps adding to it. The last pass
  // leaves 12.345 for the frame in which the fade ends and the time is shown.
  while (front().isFading()) {
    controller->time = 12.345f;
    game.frame();
  }
  EXPECT_EQ(game.engine()
                .findByPath("HUD/LevelComplete/LevelTime")
                ->getComponent<engine::ui::Text>()
                ->text,
            "12.35s");
  // The screen rounds to two decimals, but the store keeps the full value.
  EXPECT_FLOAT_EQ(game.engine().store().GetFloat("dummyTime"), 12.345f);
  // The timer went back to zero in that last frame and then grew by one frame's step, 1/60 s.
  EXPECT_NEAR(controller->time, 1.0f / 60.0f, 1e-4f);
}

TEST(HudGame, NextCreditsTheWinAgainAndStartsTheFollowingLevel) {
  PuzzleGame game(atLevel(2));
  winThirdLevel(game);
  game.play(3.1);
  const int turns = GameController::state().TurnsAfterRewardVideo;
  hud().NextLevelButton();
  // 14 coins came at the win and another 14 come with Next, which makes 28.
  EXPECT_EQ(PuzzleGame::coins(), 28);
  EXPECT_EQ(GameController::state().TurnsAfterRewardVideo, turns + 1);
  EXPECT_FALSE(GameController::state().WinStage);
  EXPECT_EQ(GameController::CurrentLevelId(), 3);
  EXPECT_EQ(caption(game), "LEVEL 4");
  EXPECT_FALSE(active(game, "HUD/LevelComplete"));
  EXPECT_TRUE(active(game, "HUD/LoadingPanel"));
  // The loading panel stays for five seconds: still there at 4.9 s, gone at 5.1 s.
  game.play(4.9);
  EXPECT_TRUE(active(game, "HUD/LoadingPanel"));
  game.play(0.2);
  EXPECT_FALSE(active(game, "HUD/LoadingPanel"));
  EXPECT_FALSE(hud().isskipped);
}

TEST(HudGame, RewardedMultiplierShowsFiveTimesTheWinAndNextPaysIt) {
  PuzzleGame game(atLevel(2));
  winThirdLevel(game);
  game.play(3.1);
  ASSERT_EQ(hud().givenCoins, 14);
  hud().RewardBtnPressed();  // no ad layer in this scene: nothing changes
  EXPECT_EQ(front().GetCoinsText()->text, "14");
  // The reward raises the pending win from 14 to 5 * 14 = 70 and pays nothing yet. Next then pays
  // the raised amount on top of the 14 credited at the win.
  hud().onRewardCompleted();  // what a watched video runs
  EXPECT_EQ(front().GetCoinsText()->text, "70");
  EXPECT_EQ(PuzzleGame::environment()->winAmountOfCoins, 70);
  hud().NextLevelButton();
  EXPECT_EQ(PuzzleGame::coins(), 14 + 70);
}

TEST(HudGame, RewardedSkipFinishesTheLevelAndMovesOnAfterTheLoadingTimeInRealTime) {
  PuzzleGame game(atLevel(2));
  game.startPlaying();
  EXPECT_TRUE(hud().skipButtonShown());
  // The skip button's offer, as the ad layer calls it when the reward is granted.
  game.engine().findByPath("HUD/SideButtons/Skip")->getComponent<RewardedAdOffer>()->GrantReward();
  // The skip counts as a win and credits its 14 coins at once, but goes straight to the loading
  // panel without the complete screen. The second 14 arrive when the loading ends and the next
  // level starts.
  EXPECT_TRUE(GameController::state().WinStage);
  // A watched video sets this count to zero, whereas Next raises it by one.
  EXPECT_EQ(GameController::state().TurnsAfterRewardVideo, 0);
  EXPECT_FALSE(hud().isskipped);  // cleared by SkipNow
  EXPECT_EQ(PuzzleGame::coins(), 14);
  EXPECT_TRUE(active(game, "HUD/LoadingPanel"));
  EXPECT_FALSE(active(game, "HUD/LevelComplete"));
  game.engine().time().timeScale = 0;  // the wait is in real time
  // 302 frames of 1/60 s make about 5.03 s, just over the five-second wait.
  for (int i = 0; i < 5 * 60 + 2; ++i) game.frame();
  EXPECT_FALSE(active(game, "HUD/LoadingPanel"));
  EXPECT_EQ(PuzzleGame::coins(), 28);
  EXPECT_FALSE(GameController::state().WinStage);
  EXPECT_EQ(caption(game), "LEVEL 4");
}

TEST(HudGame, ReplayHidesItsButtonAndBringsTheAnimalsBack) {
  PuzzleGame game(atLevel(2));
  game.startPlaying();
  MovableController* cow = PuzzleGame::animal(1);  // lying on the near edge, free to go
  const engine::Vec3 start = cow->Position();
  // The button is shown first so that its hiding by ReplayButton can be seen.
  UIController::SetReplayButtonVisibility(true);
  PuzzleGame::move(1, BoardDirection::MinusX);
  game.play(0.3);
  EXPECT_NE(cow->Position(), start);
  hud().ReplayButton();
  EXPECT_FALSE(hud().replayButtonShown());
  EXPECT_TRUE(active(game, "HUD/LoadingPanel"));
  game.play(5.1);
  EXPECT_FALSE(active(game, "HUD/LoadingPanel"));
  // The animal is looked up again instead of using cow, so the check does not depend on the replay
  // keeping the same object. The starting position was copied before the move.
  ASSERT_TRUE(PuzzleGame::animal(1));
  EXPECT_LT(glm::distance(PuzzleGame::animal(1)->Position(), start), 1e-3f);
}

TEST(HudGame, WithoutTheDeveloperFlagThereIsNoDeveloperPanelAndItsButtonsDoNothing) {
  PuzzleGame game(atLevel(2));
  game.startPlaying();
  EXPECT_FALSE(active(game, "HUD/DevPanel"));
  hud().FirstLevelButton();  // as a scene event could still call it
  hud().PreviousLevel();
  EXPECT_EQ(GameController::ActualLevelId(), 2);
  EXPECT_EQ(GameController::CurrentLevelId(), 2);
  EXPECT_EQ(caption(game), "LEVEL 3");
}

TEST(HudGame, DeveloperButtonsDoNothingOnTheLevelCompleteScreen) {
  // The last argument turns the developer flag on, so what stops the buttons below is the win and
  // not the flag.
  PuzzleGame game(atLevel(2), testing::gameScenes(), true);
  EXPECT_TRUE(active(game, "HUD/DevPanel"));
  winThirdLevel(game);
  game.play(3.1);
  hud().FirstLevelButton();
  hud().PreviousLevel();
  EXPECT_EQ(GameController::CurrentLevelId(), 2);
  EXPECT_EQ(GameController::ActualLevelId(), 2);
  EXPECT_TRUE(GameController::state().WinStage);
  EXPECT_EQ(caption(game), "LEVEL 3");

  // Next leaves the win and goes from level 2 to 3, so PreviousLevel works again and returns to 2.
  // FirstLevelButton then goes to 0, shown as "LEVEL 1".
  hud().NextLevelButton();
  hud().PreviousLevel();
  EXPECT_EQ(GameController::ActualLevelId(), 2);
  EXPECT_EQ(caption(game), "LEVEL 3");
  hud().FirstLevelButton();
  EXPECT_EQ(GameController::ActualLevelId(), 0);
  EXPECT_EQ(caption(game), "LEVEL 1");
}

TEST(HudGame, PauseHoldsTheBoardUntilResumed) {
  PuzzleGame game(atLevel(2));
  game.startPlaying();
  hud().pausebtnPressed();
  // The timer is read after the pause, and 60 frames must leave it unchanged. It has to grow again
  // after the resume, which shows that the pause was what held it.
  const float timer = GameController::instance()->time;
  for (int i = 0; i < 60; ++i) game.frame();
  EXPECT_FLOAT_EQ(GameController::instance()->time, timer);
  hud().ResumeBtnPressed();
  game.play(0.5);
  EXPECT_GT(GameController::instance()->time, timer);
}

}  // namespace
}  // namespace puzzle
