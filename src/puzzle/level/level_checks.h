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
  bool sound() const { return faults.empty(); }
};

LevelReport checkLevel(const Level& level, RoadEdges roads = {});

}  // namespace puzzle
