#pragma once
// How hard a level is, measured on its shortest solution, and whether a player can get stuck in
// it. Both serve `pawprint levels verify` and the level generator.
#include <cstddef>
#include <string>
#include <vector>

#include "puzzle/level/level_solver.h"

namespace puzzle {

struct Difficulty {
  int animals = 0;
  int moves = 0;         // of the shortest solution
  int partWay = 0;       // moves beyond one per animal: animals moved aside first
  int depth = 0;         // peel-off depth: the longest chain of moves each waiting on the last
  double branching = 0;  // moves on offer per state along the solution, on average
  double freeShare = 0;  // share of the animals that can leave at once at the start
  int deadEndMoves = 0;  // moves off the solution after which the board cannot be won
  int gateMoves = 0;     // moves of the solution timed by a gate
  double score = 0;      // the single figure the curve is checked by

  std::string describe() const;  // "+2 part-way, depth 5, branching 7.5, ..."
};

// Measures a level along `solution`, a shortest one. A dead-end test that runs out of its search
// budget counts the move as fine.
Difficulty measureDifficulty(const Level& level, const Solution& solution, RoadEdges roads = {});

// The score from the parts (weights in one place).
double difficultyScore(const Difficulty& d);

// Whether a board that has left its start can still be won: true, false, or not known within
// the limit.
enum class Winnable { Yes, No, Unknown };
Winnable winnable(const BoardModel& board, size_t stateLimit);

// Every state a player can reach from the start, and those among them from which the board
// cannot be won. Complete when the reachable states fit in `stateLimit`.
struct DeadEndSurvey {
  bool complete = false;
  size_t states = 0;
  size_t deadEnds = 0;
  std::vector<SolutionStep> toFirstDeadEnd;  // moves from the start into one, when there is one
};
DeadEndSurvey surveyDeadEnds(const Level& level, size_t stateLimit, RoadEdges roads = {});

// Animals in spawn order, each leaving with one move: does that win the board?
bool spawnOrderWins(const Level& level, RoadEdges roads = {});

}  // namespace puzzle
