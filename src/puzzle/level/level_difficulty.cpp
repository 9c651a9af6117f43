/*
 * Measures a level's difficulty by replaying a solution on a BoardModel, and surveys which
 * reachable states can no longer be won. The replay numbers moves in waves to get the depth, and
 * tests the moves off the solution with a small search. The survey walks states breadth-first,
 * then works backwards from those that can be won. Both try moves on one board, so each trial must
 * end with a restore.
 */
#include "puzzle/level/level_difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace puzzle {

namespace {

// The cells a move passes over, from where the animal stands to where it stops (or to the edge
// when it leaves), and the cells it stops against.
template <class Visit>
void cellsReadBy(const BoardModel& board, const SolutionStep& step, Int2 size, Visit visit) {
  const CellRect from = board.cells(step.animal);
  CellRect swept = from;
  // Rectangles are half-open: an animal on column 1 (x0 1, x1 2) sliding 2 cells towards PlusX
  // sweeps to x1 = 5, which covers its own column, the passed 2 and 3, and 4, where it was
  // stopped.
  const int reach = step.leaves ? 64 : step.cells + 1;  // one more: what it stopped against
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
  // Clipping keeps the visited indices valid for arrays with one entry per cell.
  for (int y = std::max(0, swept.y0); y < std::min(size.y, swept.y1); ++y)
    for (int x = std::max(0, swept.x0); x < std::min(size.x, swept.x1); ++x) visit(y * size.x + x);
}

template <class Visit>
void cellsOf(const CellRect& r, Int2 size, Visit visit) {
  for (int y = std::max(0, r.y0); y < std::min(size.y, r.y1); ++y)
    for (int x = std::max(0, r.x0); x < std::min(size.x, r.x1); ++x) visit(y * size.x + x);
}

}  // namespace

double difficultyScore(const Difficulty& d) {
  // With 1 part-way move, depth 4, 5 animals, 40% free, 8 dead-end moves and 1 gate move: 3 + 4 +
  // 1 + 1.8 + 3 + 0.5 = 13.3. Dead ends add at most 3, reached at 6.
  return 3.0 * d.partWay + 1.0 * d.depth + 0.2 * d.animals + 3.0 * (1.0 - d.freeShare) +
         0.5 * std::min(d.deadEndMoves, 6) + 0.5 * d.gateMoves;
}

std::string Difficulty::describe() const {
  char text[200];
  std::snprintf(text, sizeof text,
                "+%d part-way, depth %d, branching %.1f, %d%% free at start, %d dead-end "
                "move%s, %d gate move%s; difficulty %.1f",
                partWay, depth, branching, static_cast<int>(std::lround(100 * freeShare)),
                deadEndMoves, deadEndMoves == 1 ? "" : "s", gateMoves, gateMoves == 1 ? "" : "s",
                score);
  return text;
}

Winnable winnable(const BoardModel& board, size_t stateLimit) {
  BoardModel copy = board;
  if (copy.clearsByExits()) return Winnable::Yes;
  SearchLimits limits;
  limits.states = stateLimit;
  // Any win settles the question, so the search need not find the shortest.
  limits.shortest = false;
  switch (copy.solve(limits).outcome) {
    case SearchOutcome::Solved:
      return Winnable::Yes;
    case SearchOutcome::Unsolvable:
      return Winnable::No;
    case SearchOutcome::LimitReached:
      break;
  }
  return Winnable::Unknown;
}

Difficulty measureDifficulty(const Level& level, const Solution& solution, RoadEdges roads) {
  constexpr size_t kDeadEndBudget = 4000;
  Difficulty d;
  BoardModel board(level, roads);
  d.animals = board.animalCount();
  d.moves = static_cast<int>(solution.steps.size());
  // Leaving takes each animal one move, so 7 moves for 5 animals give 2 part-way.
  d.partWay = d.moves - d.animals;
  int free = 0;
  for (int i = 0; i < d.animals; ++i) free += board.canLeave(i);
  d.freeShare = d.animals ? static_cast<double>(free) / d.animals : 0;

  // Peel-off depth: a move waits on every earlier move that changed a cell it passes, stops
  // against, or stands on.
  const size_t cellCount = static_cast<size_t>(level.size.x * level.size.y);
  // Per cell, the highest wave of a move that vacated or took it; per animal, the wave of its last
  // move. If A leaves in wave 1 from a cell B must cross, B reads 1 there and gets wave 2.
  std::vector<int> written(cellCount, 0), animalWave(static_cast<size_t>(d.animals), 0);
  // Shared by all steps, so a state reached from several points of the solution is searched and
  // counted once.
  std::unordered_set<std::string> tried;
  size_t offered = 0;
  for (const SolutionStep& step : solution.steps) {
    const std::vector<SolutionStep> options = board.allMoves();
    offered += options.size();
    const std::string here = board.key();
    for (const SolutionStep& option : options) {
      if (option == step) continue;
      board.apply(option);
      if (tried.insert(board.key()).second && winnable(board, kDeadEndBudget) == Winnable::No)
        ++d.deadEndMoves;
      board.restore(here);
    }

    int wave = animalWave[static_cast<size_t>(step.animal)];
    // Must run before the step is applied, as it reads where the animal stands now.
    cellsReadBy(board, step, level.size,
                [&](int cell) { wave = std::max(wave, written[static_cast<size_t>(cell)]); });
    ++wave;
    const CellRect before = board.cells(step.animal);
    board.apply(step);
    cellsOf(before, level.size, [&](int cell) {
      written[static_cast<size_t>(cell)] = std::max(written[static_cast<size_t>(cell)], wave);
    });
    if (!step.leaves)
      cellsOf(board.cells(step.animal), level.size, [&](int cell) {
        written[static_cast<size_t>(cell)] = std::max(written[static_cast<size_t>(cell)], wave);
      });
    animalWave[static_cast<size_t>(step.animal)] = wave;
    d.depth = std::max(d.depth, wave);
    d.gateMoves += step.gate != GateUse::None;
  }
  d.branching = solution.steps.empty() ? 0 : static_cast<double>(offered) / solution.steps.size();
  d.score = difficultyScore(d);
  return d;
}

DeadEndSurvey surveyDeadEnds(const Level& level, size_t stateLimit, RoadEdges roads) {
  DeadEndSurvey survey;
  BoardModel board(level, roads);
  std::vector<std::string> keys{board.key()};
  std::unordered_map<std::string, uint32_t> index{{keys[0], 0}};
  std::vector<uint32_t> parent{0};
  std::vector<SolutionStep> via{SolutionStep{}};
  std::vector<std::vector<uint32_t>> before(1);  // states with a move into this one
  std::vector<char> good;
  survey.complete = true;
  // The list of keys grows during the loop and doubles as the queue, so states are numbered by
  // rising distance from the start.
  for (uint32_t s = 0; s < keys.size(); ++s) {
    board.restore(keys[s]);
    good.push_back(board.clearsByExits() ? 1 : 0);
    for (const SolutionStep& move : board.allMoves()) {
      board.apply(move);
      std::string key = board.key();
      board.restore(keys[s]);
      auto found = index.find(key);
      if (found == index.end()) {
        if (keys.size() >= stateLimit) {
          survey.complete = false;
          continue;
        }
        found = index.emplace(key, static_cast<uint32_t>(keys.size())).first;
        keys.push_back(std::move(key));
        parent.push_back(s);
        via.push_back(move);
        before.emplace_back();
      }
      before[found->second].push_back(s);
    }
  }
  survey.states = keys.size();
  // A dropped state might lead to a win, so states before it could wrongly look dead. The dead-end
  // count stays 0 here and means nothing unless complete is set.
  if (!survey.complete) return survey;
  // Back from the states that exits alone clear.
  std::deque<uint32_t> queue;
  for (uint32_t s = 0; s < good.size(); ++s)
    if (good[s]) queue.push_back(s);
  while (!queue.empty()) {
    const uint32_t s = queue.front();
    queue.pop_front();
    for (uint32_t p : before[s])
      if (!good[p]) {
        good[p] = 1;
        queue.push_back(p);
      }
  }
  for (uint32_t s = 0; s < good.size(); ++s) {
    if (good[s]) continue;
    if (survey.deadEnds++ == 0) {
      // Parents lead back to state 0, so the moves come out last first. The path is a shortest
      // one, and empty when the start itself is a dead end.
      for (uint32_t k = s; k != 0; k = parent[k]) survey.toFirstDeadEnd.push_back(via[k]);
      std::reverse(survey.toFirstDeadEnd.begin(), survey.toFirstDeadEnd.end());
    }
  }
  return survey;
}

bool spawnOrderWins(const Level& level, RoadEdges roads) {
  BoardModel board(level, roads);
  for (int i = 0; i < board.animalCount(); ++i) {
    SolutionStep step;
    // One animal blocked on its turn decides it; a board without animals counts as won.
    if (!board.canLeave(i, &step)) return false;
    board.apply(step);
  }
  return true;
}

}  // namespace puzzle
