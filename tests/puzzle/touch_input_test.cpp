// Pointer input on the real Animal Jam scene: the swipe vector, the switch, the first tap, the
// 50-pixel threshold, one move per press and the replay button after a swipe.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/view/camera.h"
#include "puzzle/hud/game_ui_controller.h"
#include "puzzle/input/tutorial_controller.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle_game_support.h"

namespace puzzle {
namespace {

using testing::atLevel;
using testing::PuzzleGame;
using Type = engine::PointerEvent::Type;

TEST(TouchSwipe, DeltaIsPressMinusCurrentWithYGrowingUpwards) {
  struct Case {
    engine::Vec2 press, current, delta;
  };
  const Case cases[] = {
      {{500, 500}, {600, 500}, {-100, 0}},  // finger right
      {{500, 500}, {400, 500}, {100, 0}},   // finger left
      {{500, 500}, {500, 400}, {0, -100}},  // finger up the screen (pixel y shrinks)
      {{500, 500}, {500, 600}, {0, 100}},   // finger down
  };
  for (const Case& c : cases) EXPECT_EQ(swipeDelta(c.press, c.current), c.delta);
}

class TouchInput : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::instance().clear(); }
  engine::Vec2 screenPoint(MovableController* animal) {
    const engine::Vec3 p =
        engine::Camera::main(game->engine())->worldToScreenPoint(animal->Position());
    return {p.x, p.y};
  }
  void pointer(Type type, engine::Vec2 at) {
    game->engine().input().queue({type, at, 0});
    game->frame();
  }
  // A drag from `from` by `by` pixels in `steps` moves, without lifting the finger.
  void drag(engine::Vec2 from, engine::Vec2 by, int steps = 4) {
    for (int i = 1; i <= steps; ++i) pointer(Type::Drag, from + by * (float(i) / float(steps)));
  }
  int swipes() {
    int count = 0;
    for (const auto& line : engine::Log::instance().lines())
      count += line.text.rfind("UITouchHandler: swiped", 0) == 0 ? 1 : 0;
    return count;
  }
  UITouchHandler& handler() {
    return *game->engine().findByPath("HUD/TouchArea")->getComponent<UITouchHandler>();
  }

  std::unique_ptr<PuzzleGame> game;
};

TEST_F(TouchInput, FirstTapOnTheTitleStartsTheLevel) {
  game = std::make_unique<PuzzleGame>(atLevel(2));
  EXPECT_FALSE(UITouchHandler::state().Enabled);  // until the title has faded in
  pointer(Type::Down, {960, 900});
  pointer(Type::Up, {960, 900});
  EXPECT_TRUE(GameController::state().StartStage);
  game->play(2.5);
  ASSERT_TRUE(UITouchHandler::state().Enabled);
  pointer(Type::Down, {960, 900});
  pointer(Type::Up, {960, 900});
  EXPECT_FALSE(GameController::state().StartStage);
  EXPECT_FALSE(UITouchHandler::state().Enabled);  // while the animals come in
  game->play(1.5);
  EXPECT_TRUE(UITouchHandler::state().Enabled);
}

TEST_F(TouchInput, PressWhileInputIsOffTracksNothing) {
  game = std::make_unique<PuzzleGame>(atLevel(2));
  game->startPlaying();
  UITouchHandler::state().Enabled = false;
  const engine::Vec2 at = screenPoint(PuzzleGame::animal(0));
  pointer(Type::Down, at);
  EXPECT_FALSE(handler().isMouseDown);
  drag(at, {120, 0});
  pointer(Type::Up, at + engine::Vec2(120, 0));
  EXPECT_EQ(swipes(), 0);
  EXPECT_FALSE(PuzzleGame::animal(0)->isMoving);
}

TEST_F(TouchInput, OnePressMovesOneAnimalOnceAfterFiftyPixels) {
  game = std::make_unique<PuzzleGame>(atLevel(2));
  game->startPlaying();
  MovableController* cow = PuzzleGame::animal(0);
  const engine::Vec2 at = screenPoint(cow);
  pointer(Type::Down, at);
  ASSERT_TRUE(handler().isMouseDown);
  EXPECT_EQ(handler().dragData.Movable.get(), cow);
  EXPECT_EQ(handler().dragData.PressPosition, at);
  drag(at, {50, 0});  // exactly 50: not more than the threshold
  EXPECT_FALSE(cow->isMoving);
  EXPECT_TRUE(handler().isMouseDown);
  drag(at + engine::Vec2(50, 0), {250, 0});  // on past it, and far on
  EXPECT_TRUE(cow->isMoving);
  EXPECT_FALSE(handler().isMouseDown);
  EXPECT_EQ(swipes(), 1);
  EXPECT_TRUE(GameUIController::instance()->replayButtonShown());
  pointer(Type::Up, at + engine::Vec2(300, 0));
  EXPECT_EQ(swipes(), 1);
}

TEST_F(TouchInput, OnABoardShownSmallTheThresholdIsHalfACell) {
  // The level reader's largest board: a cell shows narrower than twice 50 pixels.
  testing::FixtureScenes scenes(
      R"([{"size": [64, 64], "movableObjects": [{"element": "Pig", "position": [30, 30]}]}])");
  game = std::make_unique<PuzzleGame>(nullptr, scenes.path());
  game->startPlaying();
  MovableController* pig = PuzzleGame::animal(0);
  ASSERT_NE(pig, nullptr);
  const engine::Vec2 at = screenPoint(pig);
  // A cell's width on screen, across or (foreshortened) along the board, the narrower.
  float cell = 1e9f;
  for (const engine::Vec3 step : {engine::Vec3(1, 0, 0), engine::Vec3(0, 0, 1)}) {
    const engine::Vec3 p =
        engine::Camera::main(game->engine())->worldToScreenPoint(pig->Position() + step);
    cell = std::min(cell, glm::length(engine::Vec2(p.x, p.y) - at));
  }
  ASSERT_LT(cell, 2 * UITouchHandler::kDragThreshold);
  const float threshold = UITouchHandler::DragThresholdFor(*pig);
  EXPECT_NEAR(threshold, std::max(cell / 2, UITouchHandler::kSmallestDrag), 1.0f);

  pointer(Type::Down, at);
  ASSERT_TRUE(handler().isMouseDown);
  drag(at, {0, -(threshold - 2)});  // up the screen, short of the threshold
  EXPECT_FALSE(pig->isMoving);
  drag(at + engine::Vec2(0, -(threshold - 2)), {0, -6});  // past it, still far under 50
  EXPECT_TRUE(pig->isMoving);
  EXPECT_EQ(swipes(), 1);
}

TEST_F(TouchInput, TutorialSwipeDoesNotShowTheReplayButton) {
  game = std::make_unique<PuzzleGame>(atLevel(0));
  game->startPlaying();
  ASSERT_TRUE(TutorialController::state().Active);
  const engine::Vec2 at = screenPoint(PuzzleGame::animal(1));  // the first step's animal
  pointer(Type::Down, at);
  drag(at, {100, 0});  // the step's swipe: to the right
  pointer(Type::Up, at + engine::Vec2(100, 0));
  EXPECT_EQ(swipes(), 1);
  EXPECT_EQ(TutorialController::state().CurrentStepId, 1);
  EXPECT_FALSE(GameUIController::instance()->replayButtonShown());
}

}  // namespace
}  // namespace puzzle
