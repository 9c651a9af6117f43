// Every shipped level played in the real headless scene along its solved sequence, at the frame
// rates of 60, 120 and 144 Hz displays: each move is a TryMove once the board has settled (and,
// through a gate, once the gate has just opened); each animal turns fully to its way, stops on
// the cells the solver says or leaves; each level must reach the win stage and pay exactly the
// win-coin formula into CoinsCountID.
#include <gtest/gtest.h>

#include <cmath>

#include "puzzle/board/obstacle_controller.h"
#include "puzzle/level/level_checks.h"
#include "puzzle_game_support.h"

namespace puzzle::testing {
namespace {

// Outside the board rectangle by at least `margin` on some side.
bool offBoard(const engine::Vec3& p, Int2 size, float margin) {
  return p.x < -margin || p.x > size.x + margin || p.z < -margin || p.z > size.y + margin;
}

// Every animal is standing still, or on its exit route clear of the board.
bool settled(const Level& level) {
  for (const auto& ref : LevelObjectsSpawner::state().movables) {
    const MovableController* a = ref.get();
    if (!a) continue;
    if (a->IsFinishing) {
      if (!offBoard(a->Position(), level.size, 2.0f)) return false;
    } else if (a->isMoving || a->isCollisionMovement || a->IsTilting) {
      return false;
    }
  }
  return true;
}

// The gates on the cells the move passes over (to the edge when it leaves).
std::vector<ObstacleController*> gatesOnPath(const Level& level, const BoardModel& board,
                                             const SolutionStep& step) {
  CellRect swept = board.cells(step.animal);
  const int reach = step.leaves ? 20 : step.cells;
  switch (step.direction) {
    case BoardDirection::PlusX:
      swept.x1 += reach;
      break;
    case BoardDirection::MinusX:
      swept.x0 -= reach;
      break;
    case BoardDirection::PlusZ:
      swept.y0 -= reach;
      break;
    case BoardDirection::MinusZ:
      swept.y1 += reach;
      break;
  }
  std::vector<ObstacleController*> gates;
  for (const auto& ref : LevelObjectsSpawner::state().obstacles) {
    ObstacleController* obstacle = ref.get();
    if (!obstacle || !obstacle->isMoving || !obstacle->Data) continue;
    const Obstacle* kind = obstacle->Data->element;
    if (footprintCells(kind->Size(), obstacle->Data->position, obstacle->Data->angle)
            .overlaps(swept))
      gates.push_back(obstacle);
  }
  (void)level;
  return gates;
}

// The heading (degrees, 0..360) an animal walking that way faces.
float headingFor(BoardDirection direction) {
  switch (direction) {
    case BoardDirection::PlusX:
      return 90;
    case BoardDirection::MinusX:
      return 270;
    case BoardDirection::PlusZ:
      return 0;
    case BoardDirection::MinusZ:
      return 180;
  }
  return 0;
}

float headingApart(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

class Autoplay : public ::testing::TestWithParam<int> {};

TEST_P(Autoplay, EveryLevelIsWonAlongItsSolutionAndPaysTheWinCoins) {
  PuzzleGame game;
  ASSERT_TRUE(game.booted());
  game.setFrameRate(GetParam());
  LevelDatabase* database = GameController::Database();
  ASSERT_NE(database, nullptr);
  ASSERT_GE(database->LevelsCount(), 40);
  game.startPlaying();

  for (int index = 0; index < database->LevelsCount(); ++index) {
    SCOPED_TRACE("level " + std::to_string(index + 1));
    const Level& level = *database->GetLevel(index);
    ASSERT_EQ(LevelController::CurrentLevel(), &level);
    ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), static_cast<int>(level.movableObjects.size()));
    const LevelReport report = checkLevel(level);
    ASSERT_TRUE(report.sound());
    const int coinsBefore = PuzzleGame::coins();
    const int expected = GameController::WinCoins(static_cast<int>(level.movableObjects.size()),
                                                  GameController::CurrentLevelId());

    BoardModel board(level);
    int moveNumber = 0;
    for (const SolutionStep& step : report.solution->steps) {
      SCOPED_TRACE("move " + std::to_string(++moveNumber));
      ASSERT_TRUE(game.waitFor([&] { return settled(level); }, 20)) << "the board never settled";
      for (ObstacleController* gate : gatesOnPath(level, board, step))
        ASSERT_TRUE(game.waitFor([gate] { return gate->isOpen() && gate->openFor() < 0.3; }, 20))
            << "the gate never opened";
      MovableController* animal = PuzzleGame::animal(step.animal);
      ASSERT_NE(animal, nullptr);
      animal->TryMove(swipeFor(step.direction));
      EXPECT_LT(headingApart(animal->Heading(), headingFor(step.direction)), 0.01f)
          << "turned all the way";
      board.apply(step);
      // The animal either leaves, or stops on the cells the model says.
      if (!step.leaves) {
        ASSERT_TRUE(game.waitFor([&] { return settled(level); }, 20));
        const CellRect cells = board.cells(step.animal);
        const engine::Vec3 centre((cells.x0 + cells.x1) / 2.0f, 0,
                                  level.size.y - (cells.y0 + cells.y1) / 2.0f);
        EXPECT_NEAR(animal->Position().x, centre.x, 1e-3);
        EXPECT_NEAR(animal->Position().z, centre.z, 1e-3);
        EXPECT_LT(headingApart(animal->Heading(), headingFor(step.direction)), 0.01f);
      } else {
        ASSERT_TRUE(game.waitFor([animal] { return animal->IsFinishing; }, 5))
            << "it never reached a road";
      }
    }
    ASSERT_TRUE(game.waitFor([] { return GameController::state().WinStage; }, 40)) << "no win";
    EXPECT_EQ(PuzzleGame::coins() - coinsBefore, expected);
    game.play(2.0);
    GameController::CalculateNextLevel(true);
    game.play(1.5);
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayRates, Autoplay, ::testing::Values(60, 120, 144),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param) + "Hz";
                         });

}  // namespace
}  // namespace puzzle::testing
