#pragma once
// Builds Animal Jam levels to a difficulty curve. A board is made backwards from its empty end:
// each animal is put where it still has a way out (so it leaves before the ones already there),
// and now and then an animal already on the board is pulled back from something it stops
// against into another's way, so the player has to move it aside part-way first. The solver
// then measures what was made, and of many tries the one closest to the level's target is kept.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "puzzle/level/level_difficulty.h"
#include "puzzle/level/level_solver.h"

namespace puzzle {

// What one level of the curve asks for.
struct LevelPlan {
  Int2 size{5, 6};
  int animals = 6;
  int partWay = 0;    // part-way moves wanted in the shortest solution (at least)
  int obstacles = 0;  // trees and ponds inside the board
  int hedge = 0;      // hay bales along one edge: a side the animals cannot leave by
  int gates = 0;      // moving gates; the first knot's animal leaves through one
  // Share of each kind in 1/10 (pigs fill the rest).
  int cows = 0, bears = 0, sheep = 0, horses = 0;
  double target = 0;      // difficulty wanted
  double atLeast = 0;     // difficulty the level must reach
  bool deadEnds = false;  // may a player get stuck (and replay)?
  bool rest = false;
  std::string note = {};
  std::string introduces = {};  // a kind that must be on the board
};

// Levels after this one may not be easier than it.
inline constexpr int kCurveReference = 10;

// The plan of level `number` (1-based) of the shipped curve: teaching levels first, then a rise
// with rest levels. `floor` is the difficulty every level past 20 must reach.
LevelPlan curvePlan(int number, double floor, int deadEndsFrom);

struct GeneratedLevel {
  Difficulty difficulty;
  int tries = 0;
};

struct GeneratorSettings {
  int count = 200;
  uint64_t seed = 1;
  int deadEndsFrom = 11;  // first level number where a player may get stuck
  int threads = 0;        // 0: one per core, at most 8
  // Progress, one line per level (may be empty).
  std::function<void(int number, const Level&, const GeneratedLevel&)> progress;
};

// Fills `database` (element kinds and `count` levels). False with `error` set when a level could
// not be made to its plan.
bool generateLevels(const GeneratorSettings& settings, LevelDatabase& database, std::string& error);

// One level to `plan` with the kinds of `database`, from `seed`; the best of the tries.
bool generateLevel(const LevelPlan& plan, uint64_t seed, const LevelDatabase& database, Level& out,
                   GeneratedLevel& made);

// The element kinds every generated database has.
void addGeneratorKinds(LevelDatabase& database);

// The database as the text of a level file, one element a line.
std::string writeLevelDatabase(const LevelDatabase& database);

}  // namespace puzzle
