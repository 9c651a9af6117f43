#include "puzzle/level/level_solver.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace puzzle {

bool RoadEdges::has(BoardEdge edge) const {
  switch (edge) {
    case BoardEdge::Top:
      return top;
    case BoardEdge::Right:
      return right;
    case BoardEdge::Bottom:
      return bottom;
    case BoardEdge::Left:
      return left;
  }
  return false;
}

const char* directionName(BoardDirection direction) {
  switch (direction) {
    case BoardDirection::PlusX:
      return "+x";
    case BoardDirection::MinusX:
      return "-x";
    case BoardDirection::PlusZ:
      return "+z";
    case BoardDirection::MinusZ:
      return "-z";
  }
  return "?";
}

engine::Vec3 directionVector(BoardDirection direction) {
  switch (direction) {
    case BoardDirection::PlusX:
      return {1, 0, 0};
    case BoardDirection::MinusX:
      return {-1, 0, 0};
    case BoardDirection::PlusZ:
      return {0, 0, 1};
    case BoardDirection::MinusZ:
      return {0, 0, -1};
  }
  return {0, 0, 0};
}

engine::Vec2 swipeFor(BoardDirection direction) {
  // The swipe is press minus current point: a finger moving right gives a negative x.
  switch (direction) {
    case BoardDirection::PlusX:
      return {-100, 0};
    case BoardDirection::MinusX:
      return {100, 0};
    case BoardDirection::PlusZ:
      return {0, -100};
    case BoardDirection::MinusZ:
      return {0, 100};
  }
  return {0, 0};
}

namespace {

constexpr signed char kGone = 127;

struct Step {
  int dx, dy;  // cells per step (rows grow towards the viewer, so +z is dy = -1)
};
Step stepOf(BoardDirection direction) {
  switch (direction) {
    case BoardDirection::PlusX:
      return {1, 0};
    case BoardDirection::MinusX:
      return {-1, 0};
    case BoardDirection::PlusZ:
      return {0, -1};
    case BoardDirection::MinusZ:
      return {0, 1};
  }
  return {0, 0};
}
BoardEdge edgeOf(BoardDirection direction) {
  switch (direction) {
    case BoardDirection::PlusX:
      return BoardEdge::Right;
    case BoardDirection::MinusX:
      return BoardEdge::Left;
    case BoardDirection::PlusZ:
      return BoardEdge::Top;
    case BoardDirection::MinusZ:
      return BoardEdge::Bottom;
  }
  return BoardEdge::Top;
}
int signOf(BoardDirection direction) {
  return direction == BoardDirection::PlusX || direction == BoardDirection::PlusZ ? 1 : -1;
}

}  // namespace

BoardModel::BoardModel(const Level& level, RoadEdges roads) : size_(level.size), roads_(roads) {
  blocked_.assign(static_cast<size_t>(size_.x * size_.y), 0);
  for (const auto& obstacle : level.obstacles) {
    if (!obstacle.element || obstacle.element->isMoving) continue;
    const CellRect r = footprintCells(obstacle.element->Size(), obstacle.position, obstacle.angle);
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x)
        if (x >= 0 && y >= 0 && x < size_.x && y < size_.y)
          blocked_[static_cast<size_t>(y * size_.x + x)] = 1;
  }
  for (const auto& movable : level.movableObjects) {
    Animal animal;
    animal.angle = movable.angle;
    if (movable.element)
      animal.start = footprintCells(movable.element->Size(), movable.position, movable.angle);
    animals_.push_back(animal);
  }
  rebuildOccupancy();
}

void BoardModel::mark(int index, signed char value) {
  const CellRect r = cells(index);
  for (int y = std::max(0, r.y0); y < std::min(size_.y, r.y1); ++y)
    for (int x = std::max(0, r.x0); x < std::min(size_.x, r.x1); ++x)
      occupant_[static_cast<size_t>(y * size_.x + x)] = value;
}

void BoardModel::rebuildOccupancy() {
  occupant_.assign(static_cast<size_t>(size_.x * size_.y), -1);
  for (int i = 0; i < animalCount(); ++i)
    if (animals_[static_cast<size_t>(i)].present) mark(i, static_cast<signed char>(i));
}

void BoardModel::axisDirections(int angle, BoardDirection out[2]) {
  if (liesAcross(angle)) {
    out[0] = BoardDirection::PlusX;
    out[1] = BoardDirection::MinusX;
  } else {
    out[0] = BoardDirection::PlusZ;
    out[1] = BoardDirection::MinusZ;
  }
}

CellRect BoardModel::cells(int index) const {
  const Animal& a = animals_[static_cast<size_t>(index)];
  CellRect r = a.start;
  if (liesAcross(a.angle)) {
    r.x0 += a.shift;
    r.x1 += a.shift;
  } else {
    r.y0 -= a.shift;
    r.y1 -= a.shift;
  }
  return r;
}

bool BoardModel::taken(int x, int y, int except) const {
  const size_t cell = static_cast<size_t>(y * size_.x + x);
  if (blocked_[cell]) return true;
  const int occupant = occupant_[cell];
  return occupant >= 0 && occupant != except;
}

std::optional<SolutionStep> BoardModel::slide(int index, BoardDirection direction) const {
  const Animal& a = animals_[static_cast<size_t>(index)];
  if (!a.present) return std::nullopt;
  if (liesAcross(a.angle) !=
      (direction == BoardDirection::PlusX || direction == BoardDirection::MinusX))
    return std::nullopt;
  const Step step = stepOf(direction);
  CellRect r = cells(index);
  SolutionStep out{index, direction, 0, false};
  for (;;) {
    CellRect next{r.x0 + step.dx, r.y0 + step.dy, r.x1 + step.dx, r.y1 + step.dy};
    if (next.x0 < 0 || next.y0 < 0 || next.x1 > size_.x || next.y1 > size_.y) {
      out.leaves = roads_.has(edgeOf(direction));
      break;
    }
    bool free = true;
    for (int y = next.y0; y < next.y1 && free; ++y)
      for (int x = next.x0; x < next.x1 && free; ++x)
        if (!r.contains(x, y) && taken(x, y, index)) free = false;
    if (!free) break;
    r = next;
    ++out.cells;
  }
  if (out.cells == 0 && !out.leaves) return std::nullopt;
  return out;
}

void BoardModel::apply(const SolutionStep& step) {
  Animal& a = animals_[static_cast<size_t>(step.animal)];
  if (!a.present) return;
  mark(step.animal, -1);
  if (step.leaves) {
    a.present = false;
    return;
  }
  a.shift += signOf(step.direction) * step.cells;
  mark(step.animal, static_cast<signed char>(step.animal));
}

bool BoardModel::clearsByExits() const {
  BoardModel board = *this;
  for (bool progress = true; progress;) {
    progress = false;
    for (int i = 0; i < board.animalCount(); ++i) {
      if (!board.animals_[static_cast<size_t>(i)].present) continue;
      BoardDirection directions[2];
      axisDirections(board.animals_[static_cast<size_t>(i)].angle, directions);
      for (BoardDirection direction : directions)
        if (auto step = board.slide(i, direction); step && step->leaves) {
          board.apply(*step);
          progress = true;
          break;
        }
    }
  }
  return board.won();
}

bool BoardModel::won() const {
  for (const auto& a : animals_)
    if (a.present) return false;
  return true;
}

std::string BoardModel::key() const {
  std::string k(animals_.size(), '\0');
  for (size_t i = 0; i < animals_.size(); ++i)
    k[i] = animals_[i].present ? static_cast<char>(animals_[i].shift) : static_cast<char>(kGone);
  return k;
}

std::optional<Solution> BoardModel::solve(size_t stateLimit) const {
  // A* with the number of animals still on the board as the estimate, plus one when exits alone
  // cannot clear it: every move takes at most one animal off, and exits never block one another,
  // so the estimate never overshoots and the first win found is a shortest one.
  struct Node {
    std::string state;
    int parent;
    SolutionStep step;
    int depth;
  };
  struct Open {
    int f, depth, node;
    bool operator<(const Open& o) const {
      if (f != o.f) return f > o.f;
      if (depth != o.depth) return depth < o.depth;  // deeper first among equals
      return node > o.node;
    }
  };
  auto remaining = [](const std::string& state) {
    int n = 0;
    for (char c : state) n += c != static_cast<char>(kGone);
    return n;
  };
  auto restore = [](BoardModel& board, const std::string& state) {
    for (size_t i = 0; i < state.size(); ++i) {
      board.animals_[i].present = state[i] != static_cast<char>(kGone);
      board.animals_[i].shift = board.animals_[i].present ? state[i] : 0;
    }
    board.rebuildOccupancy();
  };

  std::vector<Node> nodes;
  std::unordered_map<std::string, int> best;
  std::priority_queue<Open> open;
  const std::string start = key();
  BoardModel board = *this;
  auto estimate = [&](const std::string& state) {
    return remaining(state) + (board.clearsByExits() ? 0 : 1);
  };
  nodes.push_back({start, -1, {}, 0});
  best[start] = 0;
  open.push({estimate(start), 0, 0});
  Solution solution;
  while (!open.empty()) {
    const Open top = open.top();
    open.pop();
    const Node current = nodes[static_cast<size_t>(top.node)];
    if (best[current.state] < current.depth) continue;
    ++solution.statesSearched;
    if (solution.statesSearched > stateLimit) return std::nullopt;
    if (remaining(current.state) == 0) {
      for (int n = top.node; nodes[static_cast<size_t>(n)].parent >= 0;
           n = nodes[static_cast<size_t>(n)].parent)
        solution.steps.insert(solution.steps.begin(), nodes[static_cast<size_t>(n)].step);
      return solution;
    }
    restore(board, current.state);
    for (int i = 0; i < board.animalCount(); ++i) {
      if (!board.animals_[static_cast<size_t>(i)].present) continue;
      BoardDirection directions[2];
      axisDirections(board.animals_[static_cast<size_t>(i)].angle, directions);
      for (BoardDirection direction : directions) {
        auto step = board.slide(i, direction);
        if (!step) continue;
        const Animal before = board.animals_[static_cast<size_t>(i)];
        board.apply(*step);
        std::string state = board.key();
        const int depth = current.depth + 1;
        auto found = best.find(state);
        if (found != best.end() && found->second <= depth) {
          board.mark(i, -1);
          board.animals_[static_cast<size_t>(i)] = before;
          board.mark(i, static_cast<signed char>(i));
          continue;
        }
        best[state] = depth;
        const int f = depth + estimate(state);
        board.mark(i, -1);
        board.animals_[static_cast<size_t>(i)] = before;
        board.mark(i, static_cast<signed char>(i));
        nodes.push_back({std::move(state), top.node, *step, depth});
        open.push({f, depth, static_cast<int>(nodes.size() - 1)});
      }
    }
  }
  return std::nullopt;
}

}  // namespace puzzle
