#pragma once
// The board as a sliding puzzle, and a search for a shortest winning sequence. An animal slides
// along its own axis until the next cell is taken, or leaves the board through an edge that has
// a road (without a road the edge is a wall). Static obstacles block. Moving gates open and shut
// in step, so the player picks the moment: a move across a gate either passes it while it is open
// or, swiped while it is shut, stops in front of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/level/board_coordinates.h"
#include "puzzle/level/level_data.h"

namespace puzzle {

enum class BoardEdge { Top, Right, Bottom, Left };  // top = row 0 (far side, +z)

struct RoadEdges {
  bool top = true, right = true, bottom = true, left = true;
  bool has(BoardEdge edge) const;
};

// A world direction of travel on the board.
enum class BoardDirection { PlusX, MinusX, PlusZ, MinusZ };
const char* directionName(BoardDirection direction);  // "+x", "-x", "+z", "-z"
engine::Vec3 directionVector(BoardDirection direction);
// A swipe (press point minus current point, screen pixels) that sends an animal that way.
engine::Vec2 swipeFor(BoardDirection direction);

// How a move meets the gates on its way: not at all, through them while they are open, or
// stopped in front of the first one while it is shut.
enum class GateUse : uint8_t { None, Open, Shut };

struct SolutionStep {
  int animal = 0;  // index in Level::movableObjects
  BoardDirection direction = BoardDirection::PlusX;
  int cells = 0;        // cells slid on the board
  bool leaves = false;  // reaches a road and leaves the board
  GateUse gate = GateUse::None;
  bool operator==(const SolutionStep&) const = default;
};

struct Solution {
  std::vector<SolutionStep> steps;
  size_t statesSearched = 0;
};

enum class SearchOutcome { Solved, Unsolvable, LimitReached };

struct SearchLimits {
  // States the search may keep (every generated state is kept until it ends); at 48 animals
  // a state costs about 80 bytes with its share of the tables.
  size_t states = 1'000'000;
  // Bytes the search's tables may take at their peak (while one of them grows, its old and new
  // storage both count). Whichever limit comes first ends the search.
  size_t bytes = size_t{192} << 20;
  // False: any winning sequence, found greedily (for "can this board still be won?").
  bool shortest = true;
};

struct SearchResult {
  SearchOutcome outcome = SearchOutcome::Unsolvable;
  Solution solution;      // when solved
  size_t generated = 0;   // states kept
  size_t expanded = 0;    // states whose moves were tried
  size_t tableBytes = 0;  // memory of the search's own tables at the end
  size_t peakBytes = 0;   // the most they took at once
  bool solved() const { return outcome == SearchOutcome::Solved; }
};

class BoardModel {
 public:
  // The level must be sound (checkLevel): known kinds, inside the board, no overlaps.
  BoardModel(const Level& level, RoadEdges roads = {});

  int animalCount() const { return static_cast<int>(tracks_.size()); }
  int remaining() const { return present_; }
  // What a swipe of animal `index` that way would do now with the gates open; nothing when it
  // cannot move.
  std::optional<SolutionStep> slide(int index, BoardDirection direction) const;
  // Every distinct result of that swipe: with a gate on the way, passing it open and stopping at
  // it shut. Returns how many were written to `out`.
  int moves(int index, BoardDirection direction, SolutionStep out[2]) const;
  // Every move of every animal now.
  std::vector<SolutionStep> allMoves() const;
  void apply(const SolutionStep& step);
  bool present(int index) const { return at_[static_cast<size_t>(index)] != kGone; }
  CellRect cells(int index) const;
  bool won() const { return present_ == 0; }
  // The two directions an animal can move in.
  static void axisDirections(int angle, BoardDirection out[2]);

  // Can every animal still on the board leave by exits alone? `exits` receives them in an order
  // that works. Taking an animal off never blocks another, so trying them in any order decides.
  // The board is as it was afterwards.
  bool clearsByExits(std::vector<SolutionStep>* exits = nullptr);
  // Can animal `index` leave with one move now (gates open)? `step` receives the move.
  bool canLeave(int index, SolutionStep* step = nullptr) const { return exitOf(index, step); }

  // An animal shut in on both sides by obstacles or walls (its track reaches no road): such a
  // board can never be won, whatever the others do. -1 when there is none.
  int lockedIn() const;

  // A winning sequence from the current state, within `limits`. Shortest: A* with the count of
  // animals still on the board (plus one when exits alone cannot clear it) as the estimate, which
  // never overshoots, so the first win found is a shortest one.
  SearchResult solve(SearchLimits limits = {}) const;

  // The board as it stands in play: animal `index` on `cells` (false, and unmoved, when those are
  // not cells of its track), or gone.
  bool placeAnimal(int index, const CellRect& cells);
  void removeAnimal(int index);

  // The state as one byte per animal (its place along its axis, or gone); equal boards give equal
  // keys.
  std::string key() const { return std::string(at_.begin(), at_.end()); }
  void restore(const std::string& key);

  static constexpr uint8_t kGone = 255;

 private:
  friend class BoardSearch;
  // An animal's track: the cells it can ever stand on, precomputed once.
  struct Track {
    bool across = false;  // moves along x (columns); otherwise along the rows
    int length = 1;       // cells along the axis
    int first = 0;        // first row (across) or column (along) it covers
    int count = 1;        // rows or columns it covers
    int end = 1;          // cells of the board along the axis
  };
  int cellAt(const Track& track, int along, int k) const {
    return track.across ? (track.first + k) * size_.x + along : along * size_.x + track.first + k;
  }
  void mark(int index, int8_t value);
  void rebuildOccupancy();
  bool exitOf(int index, SolutionStep* step) const;

  Int2 size_;
  RoadEdges roads_;
  std::vector<uint8_t> ground_;   // per cell: 0 free, 1 static obstacle, 2 gate
  std::vector<int8_t> occupant_;  // animal index per cell, -1 when none
  std::vector<Track> tracks_;
  std::vector<uint8_t> at_;  // first cell along the axis, or kGone
  int present_ = 0;
  // Per cell, the animals whose track covers it (compressed rows): who may gain a way out when
  // the cell empties.
  std::vector<int> usersStart_, users_;
  // Scratch of clearsByExits.
  std::vector<int> queue_;
  std::vector<char> queued_;
  std::vector<std::pair<int, uint8_t>> lifted_;
};

}  // namespace puzzle
