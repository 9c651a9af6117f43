#pragma once
// The board as a sliding puzzle, and a search for a shortest winning sequence. An animal slides
// along its own axis until the next cell is taken, or leaves the board through an edge that has
// a road (without a road the edge is a wall). Static obstacles block; moving gates open from time
// to time, so their cells count as passable (the player waits for the gate).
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

struct SolutionStep {
  int animal = 0;  // index in Level::movableObjects
  BoardDirection direction = BoardDirection::PlusX;
  int cells = 0;        // cells slid on the board
  bool leaves = false;  // reaches a road and leaves the board
};

struct Solution {
  std::vector<SolutionStep> steps;
  size_t statesSearched = 0;
};

class BoardModel {
 public:
  BoardModel(const Level& level, RoadEdges roads = {});

  int animalCount() const { return static_cast<int>(animals_.size()); }
  // What a swipe of animal `index` that way would do now; nothing when it cannot move.
  std::optional<SolutionStep> slide(int index, BoardDirection direction) const;
  void apply(const SolutionStep& step);
  bool present(int index) const { return animals_[static_cast<size_t>(index)].present; }
  CellRect cells(int index) const;
  bool won() const;
  // The two directions an animal can move in.
  static void axisDirections(int angle, BoardDirection out[2]);

  // A shortest winning sequence from the current state, or nothing when the board cannot be
  // won. The search stops after `stateLimit` states (reported as unsolvable).
  std::optional<Solution> solve(size_t stateLimit = 2'000'000) const;

 private:
  struct Animal {
    CellRect start;
    int angle = 0;
    int shift = 0;  // cells moved along the axis from the start (+ is +x or +z)
    bool present = true;
  };
  bool taken(int x, int y, int except) const;
  std::string key() const;
  void rebuildOccupancy();
  void mark(int index, signed char value);
  // Can every animal still on the board leave by exits alone (taking one off never blocks
  // another, so trying them in any order decides it)?
  bool clearsByExits() const;

  Int2 size_;
  RoadEdges roads_;
  std::vector<char> blocked_;          // static obstacles, row-major
  std::vector<signed char> occupant_;  // animal index per cell, -1 when none
  std::vector<Animal> animals_;
};

}  // namespace puzzle
