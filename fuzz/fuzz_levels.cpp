// A level database file as `pawprint levels verify` reads it: read, the levels it accepts
// checked and solved, and every solution found played back move by move to a won board.
// An input's work is bounded, so a seed as large as the shipped file stays well inside the
// per-input timeout under sanitizers: up to a dozen levels spread evenly over the file (the
// first and the last among them) are checked, each search with a smaller state budget (a search
// that gives up is an answer too).
#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"
#include "puzzle/level/level_checks.h"
#include "puzzle/level/level_data.h"
#include "puzzle/level/level_solver.h"

namespace {

constexpr size_t kLevelsPerInput = 12;
constexpr size_t kStatesPerSearch = 100'000;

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
  puzzle::SearchLimits limits;
  limits.states = kStatesPerSearch;
  const size_t total = database.levels.size();
  const size_t count = std::min(total, kLevelsPerInput);
  for (size_t i = 0; i < count; ++i) {
    const size_t pick = count < 2 ? i : i * (total - 1) / (count - 1);
    const puzzle::Level& level = database.levels[pick];
    const puzzle::LevelReport report = puzzle::checkLevel(level, {}, limits);
    if (report.sound() && report.solution) replay(level, *report.solution);
  }
  return 0;
}
