/*
 * Models the board as animals that each slide along one fixed track, and searches for the moves
 * that empty it. BoardModel turns a level into ground codes, tracks and one position byte per
 * animal; the occupancy grid and the count of present animals follow from those bytes and must be
 * kept in step with them. BoardSearch works on its own copy of that model: it loads a stored
 * state, tries each move, scores the child and undoes the move. Before storing states it rules out
 * animals that can never leave and checks whether exits alone empty the board.
 */
#include "puzzle/level/level_solver.h"

#include <algorithm>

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

// Codes for ground_. Of these only kBlocked stops a slide; kGate lets it pass but makes moves
// offer a second stop in front of it.
constexpr uint8_t kFree = 0, kBlocked = 1, kGate = 2;

bool alongX(BoardDirection direction) {
  return direction == BoardDirection::PlusX || direction == BoardDirection::MinusX;
}
// +1 when the move raises the index along the axis (columns grow with +x, rows with -z).
int signOf(BoardDirection direction) {
  return direction == BoardDirection::PlusX || direction == BoardDirection::MinusZ ? 1 : -1;
}
// Row 0 lies at the top, so PlusZ, which lowers the row index, leads to the top edge. This must
// agree with signOf, or moves would ask about the road on the wrong side.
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

}  // namespace

// Each animal becomes a track: the lanes it covers (first, count), its length along the axis and
// the axis size (end). at_ is its lowest index on that axis. An animal on columns 1 and 2 of row 4
// of a 5 by 6 board gets length 2, first 4, count 1, end 5 and at_ 1.
BoardModel::BoardModel(const Level& level, RoadEdges roads) : size_(level.size), roads_(roads) {
  const size_t cellCount = static_cast<size_t>(size_.x * size_.y);
  ground_.assign(cellCount, kFree);
  for (const auto& obstacle : level.obstacles) {
    if (!obstacle.element) continue;
    const CellRect r = footprintCells(obstacle.element->Size(), obstacle.position, obstacle.angle);
    // Obstacles are clipped to the board, so one that hangs over an edge blocks only its inner
    // part. Where two overlap, the later one's code stands.
    for (int y = std::max(0, r.y0); y < std::min(size_.y, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(size_.x, r.x1); ++x)
        ground_[static_cast<size_t>(y * size_.x + x)] =
            obstacle.element->isMoving ? kGate : kBlocked;
  }
  for (const auto& movable : level.movableObjects) {
    // A movable without an element takes a single cell, so indices still match
    // level.movableObjects.
    const CellRect r =
        movable.element ? footprintCells(movable.element->Size(), movable.position, movable.angle)
                        : CellRect{movable.position.x, movable.position.y, movable.position.x + 1,
                                   movable.position.y + 1};
    Track track;
    track.across = liesAcross(movable.angle);
    track.length = track.across ? r.x1 - r.x0 : r.y1 - r.y0;
    track.first = track.across ? r.y0 : r.x0;
    track.count = track.across ? r.y1 - r.y0 : r.x1 - r.x0;
    track.end = track.across ? size_.x : size_.y;
    tracks_.push_back(track);
    at_.push_back(static_cast<uint8_t>(track.across ? r.x0 : r.y0));
  }
  present_ = animalCount();

  // Who covers each cell with its track.
  std::vector<std::vector<int>> users(cellCount);
  for (int i = 0; i < animalCount(); ++i) {
    const Track& t = tracks_[static_cast<size_t>(i)];
    // The whole track counts, not just the cells covered now, since any of them could be what
    // holds the animal in.
    for (int a = 0; a < t.end; ++a)
      for (int k = 0; k < t.count; ++k) users[static_cast<size_t>(cellAt(t, a, k))].push_back(i);
  }
  // The lists are packed end to end: the users of cell c run from usersStart_[c] up to, but not
  // including, usersStart_[c + 1]. Lists of sizes 2, 0 and 1 give starts 0, 2, 2, 3.
  usersStart_.push_back(0);
  for (const auto& list : users) {
    users_.insert(users_.end(), list.begin(), list.end());
    usersStart_.push_back(static_cast<int>(users_.size()));
  }
  queued_.assign(tracks_.size(), 0);
  rebuildOccupancy();
}

// Works at the current at_, so clear with -1 before changing the position and mark with the index
// after. The animal must be present, and its index must fit int8_t, because a negative occupant
// means an empty cell.
void BoardModel::mark(int index, int8_t value) {
  const Track& t = tracks_[static_cast<size_t>(index)];
  const int a0 = at_[static_cast<size_t>(index)];
  for (int a = a0; a < a0 + t.length; ++a)
    for (int k = 0; k < t.count; ++k) occupant_[static_cast<size_t>(cellAt(t, a, k))] = value;
}

void BoardModel::rebuildOccupancy() {
  occupant_.assign(static_cast<size_t>(size_.x * size_.y), -1);
  present_ = 0;
  for (int i = 0; i < animalCount(); ++i)
    if (present(i)) {
      mark(i, static_cast<int8_t>(i));
      ++present_;
    }
}

// A key holds one position byte per animal in index order. With a shorter key the remaining
// animals stay as they were; extra bytes are ignored.
void BoardModel::restore(const std::string& key) {
  for (size_t i = 0; i < at_.size() && i < key.size(); ++i) at_[i] = static_cast<uint8_t>(key[i]);
  rebuildOccupancy();
}

// Accepts only a rectangle of the animal's own size, on its own lanes and within the board, and
// changes nothing otherwise. Other animals and blocked ground are not looked at, so the caller has
// to choose free cells.
bool BoardModel::placeAnimal(int index, const CellRect& cells) {
  const Track& t = tracks_[static_cast<size_t>(index)];
  const int along = t.across ? cells.x0 : cells.y0;
  const CellRect wanted = t.across ? CellRect{along, t.first, along + t.length, t.first + t.count}
                                   : CellRect{t.first, along, t.first + t.count, along + t.length};
  if (cells != wanted || along < 0 || along + t.length > t.end) return false;
  at_[static_cast<size_t>(index)] = static_cast<uint8_t>(along);
  rebuildOccupancy();
  return true;
}

void BoardModel::removeAnimal(int index) {
  at_[static_cast<size_t>(index)] = kGone;
  rebuildOccupancy();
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

// Has no meaning once the animal is gone, so read it before applying an exit.
CellRect BoardModel::cells(int index) const {
  const Track& t = tracks_[static_cast<size_t>(index)];
  const int a = at_[static_cast<size_t>(index)];
  return t.across ? CellRect{a, t.first, a + t.length, t.first + t.count}
                  : CellRect{t.first, a, t.first + t.count, a + t.length};
}

// Fills out with at most two steps and returns how many. The first is the full slide with gates
// open; the second, if there is one, halts before the first gate. An animal in columns 0 and 1 of
// a 5-wide row, with a gate in column 3 and a road on the right, gets an exit over 3 cells marked
// Open and a 1-cell step marked Shut.
int BoardModel::moves(int index, BoardDirection direction, SolutionStep out[2]) const {
  const Track& t = tracks_[static_cast<size_t>(index)];
  if (!present(index) || t.across != alongX(direction)) return 0;
  const int sign = signOf(direction);
  const int a0 = at_[static_cast<size_t>(index)];
  // Walk the slices ahead of the footprint: the cells one step further along the axis.
  int cells = 0, shutAt = -1;
  bool leaves = false;
  for (int ahead = sign > 0 ? a0 + t.length : a0 - 1;; ahead += sign, ++cells) {
    // At the board's end the road decides: with one the animal leaves, without one the slide ends
    // flush with the edge.
    if (ahead < 0 || ahead >= t.end) {
      leaves = roads_.has(edgeOf(direction));
      break;
    }
    bool stop = false, gate = false;
    for (int k = 0; k < t.count && !stop; ++k) {
      const size_t cell = static_cast<size_t>(cellAt(t, ahead, k));
      stop = ground_[cell] == kBlocked || occupant_[cell] >= 0;
      gate = gate || ground_[cell] == kGate;
    }
    // The stop is tested before the gate is noted, so a gate in a slice the animal cannot enter
    // does not count as passed.
    if (stop) break;
    if (gate && shutAt < 0) shutAt = cells;
  }
  int n = 0;
  const GateUse passing = shutAt >= 0 ? GateUse::Open : GateUse::None;
  if (cells > 0 || leaves) out[n++] = {index, direction, cells, leaves, passing};
  // A gate directly ahead gives shutAt 0; halting there would be no move, so no Shut step is made.
  if (shutAt > 0) out[n++] = {index, direction, shutAt, false, GateUse::Shut};
  return n;
}

std::optional<SolutionStep> BoardModel::slide(int index, BoardDirection direction) const {
  SolutionStep out[2];
  if (moves(index, direction, out) == 0 || out[0].gate == GateUse::Shut) return std::nullopt;
  return out[0];
}

std::vector<SolutionStep> BoardModel::allMoves() const {
  std::vector<SolutionStep> all;
  for (int i = 0; i < animalCount(); ++i) {
    BoardDirection directions[2];
    // The track keeps only whether the animal lies across, not its angle, so 90 or 0 serves here.
    axisDirections(tracks_[static_cast<size_t>(i)].across ? 90 : 0, directions);
    for (BoardDirection direction : directions) {
      SolutionStep out[2];
      const int n = moves(i, direction, out);
      all.insert(all.end(), out, out + n);
    }
  }
  return all;
}

// Carries out a step without testing it, so it must come from moves on this same state. A step of
// 2 cells toward MinusX from column 3 ends at column 1; an exit ignores cells and marks the animal
// gone.
void BoardModel::apply(const SolutionStep& step) {
  if (!present(step.animal)) return;
  mark(step.animal, -1);
  uint8_t& a = at_[static_cast<size_t>(step.animal)];
  if (step.leaves) {
    a = kGone;
    --present_;
    return;
  }
  a = static_cast<uint8_t>(a + signOf(step.direction) * step.cells);
  mark(step.animal, static_cast<int8_t>(step.animal));
}

// Only out[0] matters, since the halt before a gate never leaves. Gates therefore count as open
// here.
bool BoardModel::exitOf(int index, SolutionStep* step) const {
  const bool across = tracks_[static_cast<size_t>(index)].across;
  for (BoardDirection direction : {across ? BoardDirection::PlusX : BoardDirection::PlusZ,
                                   across ? BoardDirection::MinusX : BoardDirection::MinusZ}) {
    SolutionStep out[2];
    if (moves(index, direction, out) > 0 && out[0].leaves) {
      if (step) *step = out[0];
      return true;
    }
  }
  return false;
}

// Returns an animal with no way out even with the other animals lifted and the gates open, or -1.
// Animals never change lanes, so one such animal makes the board unsolvable.
int BoardModel::lockedIn() const {
  for (int i = 0; i < animalCount(); ++i) {
    if (!present(i)) continue;
    const Track& t = tracks_[static_cast<size_t>(i)];
    const int a0 = at_[static_cast<size_t>(i)];
    bool out = false;
    for (const int sign : {1, -1}) {
      // The sign has to mean what it does in signOf: +1 is PlusX or MinusZ.
      const BoardDirection way = t.across
                                     ? (sign > 0 ? BoardDirection::PlusX : BoardDirection::MinusX)
                                     : (sign > 0 ? BoardDirection::MinusZ : BoardDirection::PlusZ);
      bool open = roads_.has(edgeOf(way));
      for (int a = sign > 0 ? a0 + t.length : a0 - 1; open && a >= 0 && a < t.end; a += sign)
        for (int k = 0; k < t.count && open; ++k)
          open = ground_[static_cast<size_t>(cellAt(t, a, k))] != kBlocked;
      out = out || open;
    }
    if (!out) return i;
  }
  return -1;
}

// Takes out animals that can leave in one slide until none can, then puts them all back; true when
// that emptied the board. The order does not matter, because a departure only frees cells and
// never shuts another's exit. Steps are appended to exits even when the answer is false, so use
// them only on true.
bool BoardModel::clearsByExits(std::vector<SolutionStep>* exits) {
  // A work list: an animal is looked at again only when a cell of its track has emptied.
  queue_.clear();
  lifted_.clear();
  for (int i = 0; i < animalCount(); ++i)
    if (present(i)) {
      queue_.push_back(i);
      queued_[static_cast<size_t>(i)] = 1;
    }
  while (!queue_.empty()) {
    const int i = queue_.back();
    queue_.pop_back();
    queued_[static_cast<size_t>(i)] = 0;
    SolutionStep step;
    if (!present(i) || !exitOf(i, &step)) continue;
    if (exits) exits->push_back(step);
    // Cells and position are taken before apply, which overwrites the position with kGone.
    const CellRect freed = cells(i);
    lifted_.emplace_back(i, at_[static_cast<size_t>(i)]);
    apply(step);
    for (int y = freed.y0; y < freed.y1; ++y)
      for (int x = freed.x0; x < freed.x1; ++x) {
        const size_t cell = static_cast<size_t>(y * size_.x + x);
        // Only animals whose track crosses a freed cell can have gained an exit; queued_ keeps one
        // from being listed twice.
        for (int u = usersStart_[cell]; u < usersStart_[cell + 1]; ++u) {
          const int other = users_[static_cast<size_t>(u)];
          if (present(other) && !queued_[static_cast<size_t>(other)]) {
            queued_[static_cast<size_t>(other)] = 1;
            queue_.push_back(other);
          }
        }
      }
  }
  const bool clear = present_ == 0;
  // Put back at_, the grid and present_ as they were, so the search can call this on its working
  // board.
  for (auto it = lifted_.rbegin(); it != lifted_.rend(); ++it) {
    at_[static_cast<size_t>(it->first)] = it->second;
    mark(it->first, static_cast<int8_t>(it->first));
    ++present_;
  }
  return clear;
}

// The search: states in one flat arena (one byte per animal), an open-addressing table of state
// indices, and a heap of (priority, state). One working board is moved from state to state; a
// child is scored on it and the move undone, so no board is copied per child.
class BoardSearch {
 public:
  BoardSearch(const BoardModel& start, SearchLimits limits)
      : board_(start), limits_(limits), n_(static_cast<size_t>(start.animalCount())) {}

  SearchResult run() {
    SearchResult result;
    if (board_.lockedIn() >= 0) return result;  // unsolvable, without a search
    std::vector<SolutionStep> tail;
    if (board_.clearsByExits(&tail)) {
      result.outcome = SearchOutcome::Solved;
      result.solution.steps = tail;
      result.generated = 1;
      return result;
    }
    // The slots must exist before the first add: doubling an empty table would leave it empty,
    // with nowhere to put the state.
    if (!grow(1024) || add(board_.at_.data(), -1, {}, 0) == kNone) {
      result.outcome = SearchOutcome::LimitReached;
      return close(result);
    }
    // Exits alone have just failed on the start, so at least one part-way move is needed on top of
    // one exit per animal. With 6 animals the priority is 7.
    nodes_[0].needsMore = 1;
    if (!push(0, 0, board_.present_ + 1)) {
      result.outcome = SearchOutcome::LimitReached;
      return close(result);
    }
    while (!open_.empty()) {
      std::pop_heap(open_.begin(), open_.end());
      const uint64_t top = open_.back();
      open_.pop_back();
      const uint32_t node = static_cast<uint32_t>(top & 0xffffffffu);
      const int depth = static_cast<int>((top >> 32) & 0xffff);
      if (nodes_[node].depth != depth) continue;  // reached again by a shorter way
      ++result.expanded;
      load(node);
      tail.clear();
      // In shortest mode such a state comes off the heap with its depth plus one exit per animal
      // as priority. No priority overstates the moves left, so no shorter solution remains.
      if (nodes_[node].needsMore == 0 && board_.clearsByExits(&tail))
        return finish(result, node, tail);
      if (expand(node, result, tail)) return result;
      if (overLimit_) {
        result.outcome = SearchOutcome::LimitReached;
        return close(result);
      }
    }
    result.outcome = SearchOutcome::Unsolvable;
    return close(result);
  }

 private:
  // parent is an index into nodes_, -1 for the start. The other fields hold the move that led
  // here, enough for finish to rebuild the step; needsMore is set when exits alone cannot empty
  // the board.
  struct Node {
    int32_t parent;
    uint16_t depth;
    uint8_t animal, cells;
    uint8_t direction : 2, leaves : 1, gate : 2, needsMore : 1;
  };

  // Tries every move of the loaded state; true when the search ended (greedy mode's early win).
  bool expand(uint32_t node, SearchResult& result, std::vector<SolutionStep>& tail) {
    const int depth = nodes_[node].depth + 1;
    for (int i = 0; i < board_.animalCount(); ++i) {
      if (!board_.present(i)) continue;
      const bool across = board_.tracks_[static_cast<size_t>(i)].across;
      for (BoardDirection direction : {across ? BoardDirection::PlusX : BoardDirection::PlusZ,
                                       across ? BoardDirection::MinusX : BoardDirection::MinusZ}) {
        SolutionStep out[2];
        const int count = board_.moves(i, direction, out);
        for (int m = 0; m < count; ++m) {
          // Saved before apply, because an exit replaces the position with kGone and undo needs
          // the old one.
          const uint8_t before = board_.at_[static_cast<size_t>(i)];
          board_.apply(out[m]);
          const uint32_t found = find(board_.at_.data());
          bool fresh = found == kNone;
          // A state already reached in as few moves is dropped; one reached by a longer path is
          // relinked below and queued again.
          if (!fresh && nodes_[found].depth <= depth) {
            undo(i, before, out[m].leaves);
            continue;
          }
          tail.clear();
          // An exit leaves what exits alone can do as it was: the child keeps the parent's
          // verdict (unless a greedy search wants the exits themselves).
          const bool clears = out[m].leaves && limits_.shortest
                                  ? nodes_[node].needsMore == 0
                                  : board_.clearsByExits(limits_.shortest ? nullptr : &tail);
          // Greedy mode ends at the first child that exits can clear, even if a shorter solution
          // exists. The move is not undone, since the search is over.
          if (!limits_.shortest && clears) {
            const uint32_t child = fresh ? add(board_.at_.data(), static_cast<int>(node), out[m],
                                               static_cast<uint16_t>(depth))
                                         : found;
            if (child == kNone) {
              overLimit_ = true;
              return false;
            }
            finish(result, child, tail);
            return true;
          }
          // A lower bound on the moves left: one exit per animal, plus a part-way move when exits
          // alone fail. With 4 animals, a part-way move needed and depth 3, the priority is 5 in
          // greedy mode and 3 + 5 = 8 in shortest mode.
          const int estimate = board_.present_ + (clears ? 0 : 1);
          uint32_t child = found;
          if (fresh) {
            child = add(board_.at_.data(), static_cast<int>(node), out[m],
                        static_cast<uint16_t>(depth));
            if (child == kNone) {
              overLimit_ = true;
              undo(i, before, out[m].leaves);
              return false;
            }
          } else {
            setParent(child, static_cast<int>(node), out[m], static_cast<uint16_t>(depth));
          }
          nodes_[child].needsMore = clears ? 0 : 1;
          const bool pushed = push(child, depth, limits_.shortest ? depth + estimate : estimate);
          undo(i, before, out[m].leaves);
          if (!pushed) {
            overLimit_ = true;
            return false;
          }
        }
      }
    }
    return false;
  }

  // Reverses one apply without rebuilding the grid. After an exit the cells are already empty and
  // at_ holds no board position, so they must not be cleared again.
  void undo(int animal, uint8_t before, bool left) {
    if (!left) board_.mark(animal, -1);
    board_.at_[static_cast<size_t>(animal)] = before;
    board_.mark(animal, static_cast<int8_t>(animal));
    if (left) ++board_.present_;
  }

  void load(uint32_t node) {
    std::copy_n(states_.begin() + static_cast<ptrdiff_t>(node * n_), n_, board_.at_.begin());
    board_.rebuildOccupancy();
  }

  SearchResult& finish(SearchResult& result, uint32_t node, const std::vector<SolutionStep>& tail) {
    std::vector<SolutionStep> steps;
    // Follows parents back to the start, which holds no move, so the steps come out last first.
    for (int32_t k = static_cast<int32_t>(node); nodes_[static_cast<size_t>(k)].parent >= 0;
         k = nodes_[static_cast<size_t>(k)].parent) {
      const Node& n = nodes_[static_cast<size_t>(k)];
      steps.push_back({n.animal, static_cast<BoardDirection>(n.direction), n.cells, n.leaves != 0,
                       static_cast<GateUse>(n.gate)});
    }
    std::reverse(steps.begin(), steps.end());
    steps.insert(steps.end(), tail.begin(), tail.end());
    result.outcome = SearchOutcome::Solved;
    result.solution.steps = std::move(steps);
    return close(result);
  }

  SearchResult& close(SearchResult& result) {
    result.generated = nodes_.size();
    result.solution.statesSearched = result.expanded;
    result.tableBytes = bytes_;
    result.peakBytes = peakBytes_;
    return result;
  }

  // Marks an empty slot or a failed add; add refuses to create a node with this index.
  static constexpr uint32_t kNone = 0xffffffffu;

  // The upper half is folded into the lower at the end, since slot indices use only the low bits.
  uint32_t hashOf(const uint8_t* state) const {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n_; ++i) h = (h ^ state[i]) * 1099511628211ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  // Linear probing that ends at the first empty slot; add keeps the table at most half full, so
  // there is one. Different states can share a hash, so the bytes decide.
  uint32_t find(const uint8_t* state) const {
    const uint32_t h = hashOf(state);
    const size_t mask = slots_.size() - 1;
    for (size_t s = h & mask;; s = (s + 1) & mask) {
      const uint32_t node = slots_[s];
      if (node == kNone) return kNone;
      if (hashes_[node] == h &&
          std::equal(state, state + n_, states_.begin() + static_cast<ptrdiff_t>(node * n_)))
        return node;
    }
  }

  // Room for `more` items in `table`, doubling it within the byte limit; false when it has none.
  template <class Table>
  bool room(Table& table, size_t more) {
    using Item = typename Table::value_type;
    if (table.size() + more <= table.capacity()) return true;
    // A full table of 64 eight-byte keys grows to 128: the limit must have room for 1024 more
    // bytes during the move, but bytes_ rises by only 512 once the old block is released.
    const size_t wanted = std::max({table.capacity() * 2, table.size() + more, size_t{64}});
    const size_t before = table.capacity() * sizeof(Item), after = wanted * sizeof(Item);
    if (bytes_ + after > limits_.bytes) return false;  // old and new both held while it moves
    peakBytes_ = std::max(peakBytes_, bytes_ + after);
    table.reserve(wanted);
    bytes_ += after - before;
    return true;
  }

  // Keeps a new state; kNone when a limit is reached.
  uint32_t add(const uint8_t* state, int parent, const SolutionStep& step, uint16_t depth) {
    if (nodes_.size() >= limits_.states || nodes_.size() >= kNone - 1) return kNone;
    // With 1024 slots, the 513th state gives 2 * 513 = 1026, so the table doubles to 2048 first.
    if (2 * (nodes_.size() + 1) > slots_.size() && !grow(slots_.size() * 2)) return kNone;
    // Room is secured in all three before any is written, so a refusal leaves them the same length
    // and one index valid in each.
    if (!room(states_, n_) || !room(nodes_, 1) || !room(hashes_, 1)) return kNone;
    const uint32_t node = static_cast<uint32_t>(nodes_.size());
    states_.insert(states_.end(), state, state + n_);
    nodes_.push_back({});
    hashes_.push_back(hashOf(state));
    setParent(node, parent, step, depth);
    const size_t mask = slots_.size() - 1;
    size_t s = hashes_[node] & mask;
    while (slots_[s] != kNone) s = (s + 1) & mask;
    slots_[s] = node;
    return node;
  }

  // Also relinks a known state when a shorter path turns up. needsMore is left to the caller.
  void setParent(uint32_t node, int parent, const SolutionStep& step, uint16_t depth) {
    Node& n = nodes_[node];
    n.parent = parent;
    n.depth = depth;
    n.animal = static_cast<uint8_t>(step.animal);
    n.cells = static_cast<uint8_t>(step.cells);
    n.direction = static_cast<uint8_t>(step.direction) & 3u;
    n.leaves = step.leaves ? 1 : 0;
    n.gate = static_cast<uint8_t>(step.gate) & 3u;
  }

  // The table of slots at `size` (a power of two), within the byte limit.
  bool grow(size_t size) {
    if (size <= slots_.size()) return true;
    const size_t before = slots_.capacity() * sizeof(uint32_t), after = size * sizeof(uint32_t);
    // The old table goes first: its items are made again from the hashes.
    if (bytes_ - before + after > limits_.bytes) return false;
    peakBytes_ = std::max(peakBytes_, bytes_ - before + after);
    std::vector<uint32_t>().swap(slots_);
    slots_.assign(size, kNone);
    bytes_ += after - before;
    const size_t mask = size - 1;
    // The stored states are all different, so each goes into the first empty slot without a
    // comparison.
    for (uint32_t node = 0; node < nodes_.size(); ++node) {
      size_t s = hashes_[node] & mask;
      while (slots_[s] != kNone) s = (s + 1) & mask;
      slots_[s] = node;
    }
    return true;
  }

  // The heap takes the largest key: lowest priority first, among equals the deepest, then the
  // newest, so the search dives.
  // False when the byte limit leaves no room.
  bool push(uint32_t node, int depth, int priority) {
    // Inverted priority fills the top 16 bits, then depth, then the node. Priority 7 at depth 3
    // for node 12 gives the fields 0xfff8, 3 and 12. Clamping keeps a large value from spilling
    // into the next field.
    const uint64_t key = (static_cast<uint64_t>(0xffff - std::clamp(priority, 0, 0xffff)) << 48) |
                         (static_cast<uint64_t>(std::clamp(depth, 0, 0xffff)) << 32) | node;
    if (!room(open_, 1)) return false;
    open_.push_back(key);
    std::push_heap(open_.begin(), open_.end());
    return true;
  }

  BoardModel board_;
  SearchLimits limits_;
  size_t n_;
  // State k takes the n_ bytes from k * n_; nodes_ and hashes_ use the same k.
  std::vector<uint8_t> states_;
  std::vector<Node> nodes_;
  std::vector<uint32_t> hashes_;
  std::vector<uint32_t> slots_;
  std::vector<uint64_t> open_;  // a max-heap
  size_t bytes_ = 0;            // what the tables above hold now
  size_t peakBytes_ = 0;
  // Tells run that expand gave up for lack of room, as its false alone means the search goes on.
  bool overLimit_ = false;
};

// The search copies the board, so this one stays as it is, and each call starts with empty tables.
SearchResult BoardModel::solve(SearchLimits limits) const {
  return BoardSearch(*this, limits).run();
}

}  // namespace puzzle
