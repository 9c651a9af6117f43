// The HUD's stakes on the real scene: the move counter, and the hint, which shows the solver's
// next move on the board as it stands, bought with the mode's coins or, short of them, a video.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "puzzle/hud/hint_controller.h"
#include "puzzle/hud/move_counter.h"
#include "puzzle/hud/rewarded_ad_offer.h"
#include "puzzle/input/tutorial_controller.h"
#include "puzzle_game_support.h"

namespace puzzle::testing {
namespace {

// The seventh level: a pinwheel where pig 3 must slide up a cell before anything can leave.
constexpr int kMoveAside = 6;

// The flags come in GetCar order, and the coin test compares them with a vector indexed by
// DataIndexOf, so both must number the animals alike.
std::vector<bool> interactables() {
  std::vector<bool> out;
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i)
    out.push_back(LevelObjectsSpawner::GetCar(i)->IsInteractable);
  return out;
}

// The path must exist in the loaded scene, as both lookups are dereferenced without a check.
std::string movesShown(PuzzleGame& game) {
  return game.engine().findByPath("HUD/TopBar/MovesText")->getComponent<engine::ui::Text>()->text;
}

TEST(Hint, TheNextMoveComesFromTheBoardAsItStands) {
  PuzzleGame game(atLevel(kMoveAside));
  game.startPlaying();
  HintController* hint = HintController::instance();
  ASSERT_NE(hint, nullptr);
  auto next = hint->NextMove();
  ASSERT_TRUE(next);
  // Animal 3 goes one cell towards PlusZ, does not leave the board and uses no gate.
  EXPECT_EQ(*next, (SolutionStep{3, BoardDirection::PlusZ, 1, false, GateUse::None}))
      << "first the move aside";

  PuzzleGame::move(3, BoardDirection::PlusZ);
  // NextMove returns an empty optional while the board is in motion, so the second of play below
  // must pass before it can be asked again.
  EXPECT_FALSE(hint->NextMove()) << "not while an animal walks";
  game.play(1.0);
  next = hint->NextMove();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->leaves) << "with the pig aside, animals leave";
  // Pig 3 has already made its move, so naming it again would mean the hint was worked out from
  // the starting board.
  EXPECT_NE(next->animal, 3);
}

TEST(Hint, BoughtWithCoinsItShowsOneMoveThatOnlyItsAnimalTakes) {
  // The second argument is the purse: 50 coins, of which one hint leaves 30.
  PuzzleGame game(atLevel(kMoveAside, 50));
  game.startPlaying();
  EXPECT_TRUE(game.engine().findByPath("HUD/SideButtons/Hint")->activeInHierarchy());
  HintController::instance()->HintButton();
  EXPECT_EQ(PuzzleGame::coins(), 30) << "20 coins a hint";
  // The hint is shown through the tutorial's own state as a single step, so its swipes go through
  // the same Approve and NextStep calls as a tutorial's.
  const auto& tutorial = TutorialController::state();
  ASSERT_TRUE(tutorial.Active);
  ASSERT_EQ(tutorial.steps.size(), 1u);
  EXPECT_EQ(tutorial.steps[0].movable.get(), PuzzleGame::animal(3));
  EXPECT_EQ(tutorial.steps[0].direction, SwipeDirection::Top);
  // The level has five animals, and just the hinted one may stay interactable while the step is
  // open.
  std::vector<bool> only(5, false);
  only[static_cast<size_t>(LevelObjectsSpawner::DataIndexOf(*PuzzleGame::animal(3)))] = true;
  EXPECT_EQ(interactables(), only);
  game.frame();
  EXPECT_FALSE(game.engine().findByPath("HUD/SideButtons/Hint")->activeInHierarchy()) << "one at a time";

  // A swipe the wrong way is refused without ending the hint, which the approved swipe after it
  // shows. NextStep then runs past the only step and closes the hint.
  EXPECT_FALSE(TutorialController::Approve(swipeFor(BoardDirection::MinusZ)));
  ASSERT_TRUE(TutorialController::Approve(swipeFor(BoardDirection::PlusZ)));
  TutorialController::NextStep();
  game.play(0.6);
  EXPECT_FALSE(tutorial.Active);
  EXPECT_EQ(interactables(), std::vector<bool>(5, true)) << "then every animal again";
}

TEST(Hint, ShortOfCoinsItOffersAVideoAndTheRewardShowsTheHint) {
  // The log is shared by the whole process, so a message left by an earlier test could satisfy the
  // check below.
  engine::Log::instance().clear();
  PuzzleGame game(atLevel(kMoveAside, 5));
  game.startPlaying();
  HintController::instance()->HintButton();
  EXPECT_EQ(PuzzleGame::coins(), 5);
  EXPECT_FALSE(TutorialController::state().Active) << "no video here, so no hint";
  EXPECT_TRUE(engine::Log::instance().contains("HintController: 20 coins needed, a video offered"));
  // The video watched: the offer raises its reward.
  game.engine().findByPath("HUD/SideButtons/Hint")->getComponent<RewardedAdOffer>()->GrantReward();
  EXPECT_TRUE(TutorialController::state().Active);
  EXPECT_EQ(PuzzleGame::coins(), 5) << "the video paid for it";
}

TEST(Hint, NoneBehindTheStartTitleNorDuringATutorial) {
  // Level 0 has a tutorial, and 50 coins would pay for a hint, so an unchanged purse means the
  // button was refused for the tutorial and not for lack of money.
  PuzzleGame tutorial(atLevel(0, 50));
  tutorial.startPlaying();
  EXPECT_FALSE(HintController::Wanted());
  EXPECT_FALSE(tutorial.engine().findByPath("HUD/SideButtons/Hint")->activeInHierarchy());
  HintController::instance()->HintButton();
  EXPECT_EQ(PuzzleGame::coins(), 50);

  // Without startPlaying the game stays in its start stage even after a second, on a level that
  // does offer hints once played.
  PuzzleGame title(atLevel(kMoveAside, 50));
  title.play(1.0);
  EXPECT_TRUE(GameController::state().StartStage);
  EXPECT_FALSE(HintController::Wanted());
}

TEST(MoveCounter, CountsTheSwipesSinceTheAnimalsWereSetOut) {
  PuzzleGame game(atLevel(2));
  game.startPlaying();
  EXPECT_EQ(movesShown(game), "MOVES 0");
  // Moves through the touch path are counted; a bump counts as a move too.
  MoveCounter::Count();
  MoveCounter::Count();
  EXPECT_EQ(MoveCounter::instance()->moves(), 2);
  EXPECT_EQ(movesShown(game), "MOVES 2");
  // The count goes back to zero as part of the replay, which is given five seconds to set the
  // board out.
  GameController::ReplayLevel();
  game.play(5.0);
  EXPECT_EQ(movesShown(game), "MOVES 0") << "a replay sets the animals out again";
}

}  // namespace
}  // namespace puzzle::testing
