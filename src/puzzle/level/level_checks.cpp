/*
 * Judges a level in stages: layoutFaults places the obstacles and then the animals, comparing each
 * with those already accepted, and checkLevel builds a BoardModel and searches it only when that
 * leaves no fault. The order matters, as the later stages use element pointers and positions that
 * the first has vetted. Whatever goes wrong ends as a line of text in the report, and an empty
 * list is what counts as sound.
 */
#include "puzzle/level/level_checks.h"

namespace puzzle {

namespace {

std::string cellText(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A piece that passed its own checks, kept so that later pieces can be compared with it.
struct Placed {
  std::string label;
  CellRect cells;
  bool passable = false;
};

}  // namespace

std::vector<std::string> layoutFaults(const Level& level) {
  std::vector<std::string> faults;
  if (level.size.x < 1 || level.size.y < 1) {
    faults.push_back("the board size " + cellText(level.size.x, level.size.y) + " is empty");
    return faults;
  }
  if (level.size.x > kMaxBoardSide || level.size.y > kMaxBoardSide) {
    faults.push_back("the board size " + cellText(level.size.x, level.size.y) + " is more than " +
                     std::to_string(kMaxBoardSide) + " cells each way");
    return faults;
  }
  // No return here, unlike at the size faults: the obstacles can still be checked, so their faults
  // show up in the same run.
  if (level.movableObjects.empty()) faults.push_back("there is no animal");
  if (level.movableObjects.size() > static_cast<size_t>(kMaxAnimals)) {
    faults.push_back("more than " + std::to_string(kMaxAnimals) + " animals");
    return faults;
  }

  std::vector<Placed> placed;
  // Returns at a piece's first fault of its own, before the piece joins `placed`, so a badly
  // placed piece causes no overlap faults for the ones after it.
  auto place = [&](const std::string& label, const FieldElement* element, Int2 position, int angle,
                   bool passable) {
    if (!element) {
      faults.push_back(label + " has no element kind");
      return;
    }
    if (!isValidAngle(angle)) {
      faults.push_back(label + " has the angle " + std::to_string(angle) +
                       ", not one of 0, 90, 180, 270, -90, -180, -270");
      return;
    }
    // Far outside the board, or a footprint no board holds: said before the cell arithmetic.
    const auto far = [](int v) { return v < -kMaxBoardSide || v > 2 * kMaxBoardSide; };
    // Takes in sides below 1 as well, since such a footprint covers no cell.
    const auto huge = [](int v) { return v < 1 || v > kMaxBoardSide; };
    if (far(position.x) || far(position.y) || huge(element->size.x) || huge(element->size.y)) {
      faults.push_back(label + " at " + cellText(position.x, position.y) + " with a footprint of " +
                       cellText(element->size.x, element->size.y) + " is outside the board");
      return;
    }
    const CellRect r = footprintCells(element->size, position, angle);
    if (r.x0 < 0 || r.y0 < 0 || r.x1 > level.size.x || r.y1 > level.size.y) {
      faults.push_back(label + " at " + cellText(position.x, position.y) + " covers columns " +
                       std::to_string(r.x0) + ".." + std::to_string(r.x1 - 1) + " and rows " +
                       std::to_string(r.y0) + ".." + std::to_string(r.y1 - 1) +
                       ", outside the board of " + std::to_string(level.size.x) + " x " +
                       std::to_string(level.size.y));
      return;
    }
    // Goes on after a hit: a piece lying across two others gets a fault for each.
    for (const auto& other : placed)
      if (other.cells.overlaps(r)) {
        // The larger left edge and the larger top edge give the first shared cell: columns 2..3
        // and 3..5, both on row 4, meet at (3, 4).
        const int x = std::max(r.x0, other.cells.x0), y = std::max(r.y0, other.cells.y0);
        faults.push_back(label + " overlaps " + other.label + " at cell " + cellText(x, y));
      }
    placed.push_back({label, r, passable});
  };
  // Obstacles go first, so an animal standing on one is reported under the animal's label.
  for (size_t i = 0; i < level.obstacles.size(); ++i) {
    const auto& o = level.obstacles[i];
    place("obstacle " + std::to_string(i) + (o.element ? " (" + o.element->name + ")" : ""),
          o.element ? &o.element->fieldElement : nullptr, o.position, o.angle,
          o.element && o.element->isMoving);
  }
  for (size_t i = 0; i < level.movableObjects.size(); ++i) {
    const auto& m = level.movableObjects[i];
    place("animal " + std::to_string(i) + (m.element ? " (" + m.element->name + ")" : ""),
          m.element ? &m.element->fieldElement : nullptr, m.position, m.angle, false);
  }
  return faults;
}

LevelReport checkLevel(const Level& level, RoadEdges roads, SearchLimits limits) {
  LevelReport report;
  report.index = level.index;
  report.animals = static_cast<int>(level.movableObjects.size());
  report.faults = layoutFaults(level);
  // Pieces without an element kind end here, which is what lets the code below read element->name
  // unchecked.
  if (!report.faults.empty()) return report;
  const BoardModel board(level, roads);
  // Spares the search on a board that one animal already makes hopeless; `outcome` then keeps its
  // initial Unsolvable.
  if (const int locked = board.lockedIn(); locked >= 0) {
    report.faults.push_back("cannot be won: animal " + std::to_string(locked) + " (" +
                            level.movableObjects[static_cast<size_t>(locked)].element->name +
                            ") is shut in on both sides, it never reaches a road");
    return report;
  }
  SearchResult search = board.solve(limits);
  report.outcome = search.outcome;
  switch (search.outcome) {
    case SearchOutcome::Solved:
      report.solution = std::move(search.solution);
      break;
    case SearchOutcome::Unsolvable:
      report.faults.push_back("cannot be won: no sequence of moves clears the board");
      break;
    case SearchOutcome::LimitReached:
      // Counts as a fault although the level may be winnable: sound() asks for a win that was
      // found, and `outcome` tells this case from a proven dead end.
      report.faults.push_back("search limit reached after " + std::to_string(search.generated) +
                              (search.generated == 1 ? " state" : " states") +
                              ": not known whether it can be won");
      break;
  }
  return report;
}

}  // namespace puzzle
