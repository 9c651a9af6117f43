// The tutorial on the real Animal Jam scene: set up at a level start, one animal at a time, only
// the step's direction approved, the pointer animation and the end of the tutorial.
#include "puzzle/input/tutorial_controller.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/hud/game_ui_controller.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle_game_support.h"

namespace puzzle {
namespace {

using testing::atLevel;
using testing::PuzzleGame;

bool canvasOn(PuzzleGame& game) {
  return game.engine().findByPath("TutorialCanvas")->activeInHierarchy();
}
engine::ui::Image& pointer(PuzzleGame& game) {
  return *game.engine().findByPath("TutorialCanvas/Pointer")->getComponent<engine::ui::Image>();
}
engine::Vec2 pointerAt(PuzzleGame& game) {
  return game.engine()
      .findByPath("TutorialCanvas/Pointer")
      ->getComponent<engine::ui::RectTransform>()
      ->anchoredPosition;
}
std::vector<bool> interactables() {
  std::vector<bool> out;
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i)
    out.push_back(LevelObjectsSpawner::GetCar(i)->IsInteractable);
  return out;
}

TEST(TutorialController, FirstLevelAllowsOnlyTheStepsAnimal) {
  PuzzleGame game(atLevel(0));
  game.startPlaying();
  ASSERT_TRUE(TutorialController::state().Active);
  EXPECT_EQ(TutorialController::state().CurrentStepId, 0);
  EXPECT_TRUE(canvasOn(game));
  // The steps take animals 1, 2 and 0 of the spawn order.
  EXPECT_EQ(interactables(), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(GameUIController::instance()->skipButtonShown());
  EXPECT_FALSE(GameUIController::instance()->replayButtonShown());
}

TEST(TutorialController, ApprovesOnlyTheStepsDirection) {
  PuzzleGame game(atLevel(0));
  game.startPlaying();  // step 0 wants Right
  struct Case {
    engine::Vec2 delta;
    bool approved;
  };
  const Case cases[] = {
      {{-80, 0}, true},     // the finger moved right
      {{-80, 30}, true},    // mostly right
      {{80, 0}, false},     // left
      {{0, -80}, false},    // up
      {{0, 80}, false},     // down
      {{-50, -60}, false},  // more up than right
  };
  for (const Case& c : cases)
    EXPECT_EQ(TutorialController::Approve(c.delta), c.approved) << c.delta.x << ", " << c.delta.y;
}

TEST(TutorialController, StepsMoveOnAndTheEndGivesEveryAnimalBack) {
  PuzzleGame game(atLevel(0));
  game.startPlaying();
  TutorialController::NextStep();
  EXPECT_EQ(TutorialController::state().CurrentStepId, 1);
  game.play(0.6);  // the pointer fades out before the next animal is highlighted
  EXPECT_EQ(interactables(), (std::vector<bool>{false, false, true}));
  TutorialController::NextStep();
  game.play(0.6);
  EXPECT_EQ(interactables(), (std::vector<bool>{true, false, false}));
  TutorialController::NextStep();
  EXPECT_FALSE(TutorialController::state().Active);
  EXPECT_EQ(TutorialController::state().CurrentStepId, -1);
  EXPECT_TRUE(canvasOn(game));
  game.play(0.6);
  EXPECT_FALSE(canvasOn(game));
  EXPECT_EQ(interactables(), (std::vector<bool>{true, true, true}));
}

TEST(TutorialController, LevelWithoutTutorialLeavesItsCanvasOffAndEveryAnimalFree) {
  PuzzleGame game(atLevel(2));
  game.startPlaying();
  EXPECT_FALSE(TutorialController::state().Active);
  EXPECT_EQ(TutorialController::state().CurrentStepId, -1);
  EXPECT_FALSE(canvasOn(game));
  EXPECT_EQ(interactables(), (std::vector<bool>{true, true, true}));
}

TEST(TutorialController, PointerShowsTheSwipeFromOneEndOfTheAnimalToTheOther) {
  PuzzleGame game(atLevel(0));
  game.startPlaying();
  TutorialController* controller = TutorialController::instance();
  engine::Vec2 start, target;
  ASSERT_TRUE(controller->pointerPath(start, target));
  EXPECT_GT(target.x, start.x);  // the first step is a swipe to the right
  ASSERT_TRUE(controller->pointerAnimating());

  // One loop: fade in 0.5 s (+0.5 s), move 1.5 s (+1.5 s), fade out 0.5 s and wait 2 s.
  // Sampled from where the loop starts again, so the phases line up with the timings.
  game.waitFor([&] { return pointerAt(game) == start && pointer(game).color.a < 0.05f; }, 5);
  game.play(0.55);
  EXPECT_NEAR(pointer(game).color.a, 1.0f, 0.05f);
  // The move has just begun: eased, it has covered well under 1% of the way.
  EXPECT_NEAR(pointerAt(game).x, start.x, 1.0f + 0.01f * glm::distance(start, target));
  game.play(1.5);
  EXPECT_NEAR(pointerAt(game).x, target.x, 1.0f);
  EXPECT_NEAR(pointerAt(game).y, target.y, 1.0f);
  game.play(0.55);
  EXPECT_NEAR(pointer(game).color.a, 0.0f, 0.05f);
  game.play(1.2);
  EXPECT_NEAR(pointerAt(game).x, target.x, 1.0f);  // still waiting, hidden
  game.play(0.3);
  EXPECT_NEAR(pointerAt(game).x, start.x, 1.0f);  // the loop again, 4 s after it began

  TutorialController::NextStep();
  EXPECT_FALSE(controller->pointerAnimating());
}

}  // namespace
}  // namespace puzzle
