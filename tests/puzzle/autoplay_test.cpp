// Every shipped level played in the real headless scene along its solved sequence, at the frame
// rates of 60, 120 and 144 Hz displays: each move is a TryMove once the board has settled, and
// through a gate once it has just opened, or against a gate once it has just shut; each animal
// turns fully to its way, stops on the cells the solver says or leaves; each level must reach the
// win stage and pay exactly the win-coin formula into CoinsCountID. The levels are played in runs
// of their own, side by side.
#include <gtest/gtest.h>

#include <algorithm>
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

// The gates ahead of the animal on the cells the move passes over (to the edge when it leaves),
// nearest first. One under the animal is held open by it.
std::vector<ObstacleController*> gatesAhead(const BoardModel& board, const SolutionStep& step) {
  const CellRect from = board.cells(step.animal);
  CellRect ahead = from;
  const int reach = step.leaves ? 64 : step.cells;
  switch (step.direction) {
    case BoardDirection::PlusX:
      ahead = {from.x1, from.y0, from.x1 + reach, from.y1};
      break;
    case BoardDirection::MinusX:
      ahead = {from.x0 - reach, from.y0, from.x0, from.y1};
      break;
    case BoardDirection::PlusZ:
      ahead = {from.x0, from.y0 - reach, from.x1, from.y0};
      break;
    case BoardDirection::MinusZ:
      ahead = {from.x0, from.y1, from.x1, from.y1 + reach};
      break;
  }
  if (step.gate == GateUse::Shut) {  // the gate it stops at lies one past its stop
    const CellRect stop = {ahead.x0, ahead.y0, ahead.x1, ahead.y1};
    ahead = stop;
    switch (step.direction) {
      case BoardDirection::PlusX:
        ahead.x1 += 1;
        break;
      case BoardDirection::MinusX:
        ahead.x0 -= 1;
        break;
      case BoardDirection::PlusZ:
        ahead.y0 -= 1;
        break;
      case BoardDirection::MinusZ:
        ahead.y1 += 1;
        break;
    }
  }
  std::vector<std::pair<int, ObstacleController*>> gates;
  for (const auto& ref : LevelObjectsSpawner::state().obstacles) {
    ObstacleController* obstacle = ref.get();
    if (!obstacle || !obstacle->isMoving || !obstacle->Data) continue;
    const CellRect cells = footprintCells(obstacle->Data->element->Size(), obstacle->Data->position,
                                          obstacle->Data->angle);
    if (!cells.overlaps(ahead)) continue;
    const int distance = std::abs(cells.x0 - from.x0) + std::abs(cells.y0 - from.y0);
    gates.emplace_back(distance, obstacle);
  }
  std::sort(gates.begin(), gates.end());
  std::vector<ObstacleController*> out;
  for (const auto& [distance, gate] : gates) out.push_back(gate);
  return out;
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

struct LevelRun {
  int rate;         // frames a second
  int first, last;  // level indices, both played
};
void PrintTo(const LevelRun& run, std::ostream* out) {
  *out << "levels " << run.first + 1 << ".." << run.last + 1 << " at " << run.rate << " Hz";
}

class Autoplay : public ::testing::TestWithParam<LevelRun> {};

TEST_P(Autoplay, EveryLevelIsWonAlongItsSolutionAndPaysTheWinCoins) {
  const LevelRun run = GetParam();
  PuzzleGame game(atLevel(run.first));
  ASSERT_TRUE(game.booted());
  game.setFrameRate(run.rate);
  LevelDatabase* database = GameController::Database();
  ASSERT_NE(database, nullptr);
  ASSERT_GE(database->LevelsCount(), 200);
  const int last = std::min(run.last, database->LevelsCount() - 1);
  game.startPlaying();

  for (int index = run.first; index <= last; ++index) {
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
      const std::vector<ObstacleController*> gates = gatesAhead(board, step);
      if (step.gate == GateUse::Shut) {
        ASSERT_FALSE(gates.empty());
        ObstacleController* gate = gates.front();
        ASSERT_TRUE(game.waitFor([gate] { return gate->isOpen(); }, 20)) << "never open";
        ASSERT_TRUE(game.waitFor([gate] { return !gate->isOpen(); }, 20)) << "never shut";
      } else {
        for (ObstacleController* gate : gates)
          ASSERT_TRUE(game.waitFor([gate] { return gate->isOpen() && gate->openFor() < 0.3; }, 20))
              << "the gate never opened";
      }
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

// Each display rate in runs of 25 levels; the last run goes to the end of the database.
std::vector<LevelRun> runs() {
  std::vector<LevelRun> all;
  for (int rate : {60, 120, 144})
    for (int first = 0; first < 200; first += 25)
      all.push_back({rate, first, first + 25 < 200 ? first + 24 : 9999});
  return all;
}

INSTANTIATE_TEST_SUITE_P(DisplayRates, Autoplay, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<LevelRun>& info) {
                           return "At" + std::to_string(info.param.rate) + "HzFrom" +
                                  std::to_string(info.param.first + 1);
                         });

}  // namespace
}  // namespace puzzle::testing
