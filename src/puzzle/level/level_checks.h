#pragma once
// The checks `pawprint levels verify` runs on every level: element kinds and angles, elements
// inside the board and not overlapping, and a shortest winning sequence.
#include <optional>
#include <string>
#include <vector>

#include "puzzle/level/level_solver.h"

namespace puzzle {

struct LevelReport {
  int index = 0;
  int animals = 0;
  std::vector<std::string> faults;  // empty when the level is sound
  std::optional<Solution> solution;
  SearchOutcome outcome = SearchOutcome::Unsolvable;  // of the search, once the layout is sound
  bool sound() const { return faults.empty(); }
};

// The placement faults of a level (kinds, angles, inside the board, overlaps), without a search.
std::vector<std::string> layoutFaults(const Level& level);
LevelReport checkLevel(const Level& level, RoadEdges roads = {}, SearchLimits limits = {});

}  // namespace puzzle
