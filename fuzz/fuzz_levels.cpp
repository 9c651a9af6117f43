// A level database file as `pawprint levels verify` reads it: read, every level it accepts
// checked and solved, and every solution found played back move by move to a won board.
#include <cstdint>

#include "fuzz_support.h"
#include "puzzle/level/level_checks.h"
#include "puzzle/level/level_data.h"
#include "puzzle/level/level_solver.h"

namespace {

void replay(const puzzle::Level& level, const puzzle::Solution& solution) {
  puzzle::BoardModel board(level);
  for (const auto& step : solution.steps) {
    // A swipe past a gate has two outcomes (passing it open, stopping at it shut); the step must
    // be one of them.
    puzzle::SolutionStep outcomes[2];
    const int count = board.moves(step.animal, step.direction, outcomes);
    bool playable = false;
    for (int i = 0; i < count; ++i)
      playable = playable || (outcomes[i].cells == step.cells && outcomes[i].leaves == step.leaves);
    if (!playable)
      fuzz::fail("level " + std::to_string(level.index) + ": a solution step cannot be played");
    board.apply(step);
  }
  if (!board.won())
    fuzz::fail("level " + std::to_string(level.index) + ": a solution does not win");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  const std::string file = temp.path() + "/levels.json";
  fuzz::writeFile(file, fuzz::text(data, size));

  puzzle::LevelDatabase database;
  if (!database.readFile(file)) {
    if (database.faults().empty()) fuzz::fail("a rejected level database names no fault");
    return 0;
  }
  for (const auto& level : database.levels) {
    const puzzle::LevelReport report = puzzle::checkLevel(level);
    if (report.sound() && report.solution) replay(level, *report.solution);
  }
  return 0;
}
