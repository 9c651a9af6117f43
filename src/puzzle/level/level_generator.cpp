#include "puzzle/level/level_generator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "puzzle/level/in_order.h"

namespace puzzle {

namespace {

// SplitMix64: the same numbers on every platform, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i)
      std::swap(v[i - 1], v[static_cast<size_t>(below(static_cast<int>(i)))]);
  }

 private:
  uint64_t state_;
};

uint64_t mix(uint64_t a, uint64_t b) {
  Rng r(a * 0x9e3779b97f4a7c15ull + b);
  r.next();
  return r.next();
}

// Kind names, in the order addGeneratorKinds writes them.
enum AnimalKind { kPig, kCow, kBear, kSheep, kHorse, kAnimalKinds };
enum ObstacleKind { kTree, kHayBale, kPond, kGate, kObstacleKinds };

BoardDirection opposite(BoardDirection d) {
  switch (d) {
    case BoardDirection::PlusX:
      return BoardDirection::MinusX;
    case BoardDirection::MinusX:
      return BoardDirection::PlusX;
    case BoardDirection::PlusZ:
      return BoardDirection::MinusZ;
    case BoardDirection::MinusZ:
      return BoardDirection::PlusZ;
  }
  return d;
}
Int2 stepOf(BoardDirection d) {
  switch (d) {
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
CellRect moved(const CellRect& r, BoardDirection d, int k) {
  const Int2 s = stepOf(d);
  return {r.x0 + s.x * k, r.y0 + s.y * k, r.x1 + s.x * k, r.y1 + s.y * k};
}

// The cells `k` steps ahead of `r` going `d` that `r` moved there would newly cover.
CellRect leadSlice(const CellRect& r, BoardDirection d, int k) {
  const CellRect s = moved(r, d, k);
  switch (d) {
    case BoardDirection::PlusX:
      return {s.x1 - 1, s.y0, s.x1, s.y1};
    case BoardDirection::MinusX:
      return {s.x0, s.y0, s.x0 + 1, s.y1};
    case BoardDirection::PlusZ:
      return {s.x0, s.y0, s.x1, s.y0 + 1};
    case BoardDirection::MinusZ:
      return {s.x0, s.y1 - 1, s.x1, s.y1};
  }
  return s;
}

CellRect span(const CellRect& a, const CellRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// One animal while a board is being made.
struct Piece {
  int kind = kPig;
  bool across = false;
  CellRect rect;
  BoardDirection exit = BoardDirection::PlusX;  // the way it leaves by
};

constexpr int kEmpty = -1, kStatic = -2, kGateCell = -3;
constexpr CellRect kNoTree{0, 0, 0, 0};

// A board being made backwards from its end: cells hold a piece, an obstacle, a gate or nothing.
class Builder {
 public:
  explicit Builder(Int2 size) : size_(size), grid_(static_cast<size_t>(size.x * size.y), kEmpty) {}

  Int2 size() const { return size_; }
  bool inside(const CellRect& r) const {
    return r.x0 >= 0 && r.y0 >= 0 && r.x1 <= size_.x && r.y1 <= size_.y;
  }
  int& at(int x, int y) { return grid_[static_cast<size_t>(y * size_.x + x)]; }
  int at(int x, int y) const { return grid_[static_cast<size_t>(y * size_.x + x)]; }
  bool empty(const CellRect& r) const {
    if (!inside(r)) return false;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x)
        if (at(x, y) != kEmpty) return false;
    return true;
  }
  void fill(const CellRect& r, int value) {
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) at(x, y) = value;
  }

  // What lies `k` cells ahead of `r` going `d`: the cells of that slice, visited; false past the
  // edge.
  template <class Visit>
  bool slice(const CellRect& r, BoardDirection d, int k, Visit visit) const {
    const CellRect lead = leadSlice(r, d, k);
    if (!inside(lead)) return false;
    for (int y = lead.y0; y < lead.y1; ++y)
      for (int x = lead.x0; x < lead.x1; ++x) visit(at(x, y));
    return true;
  }

  struct Ahead {
    int cells = 0;                     // free cells before the stop
    bool edge = false;                 // reaches the edge
    bool gateStop = false;             // stopped by a gate (when gates count as shut)
    bool piece = false;                // stopped by a piece (not only by obstacles)
    int pieces[2] = {kEmpty, kEmpty};  // the pieces it stopped against
  };
  // Going `d` from `r` (whose own cells are ignored), with gates open or shut.
  Ahead look(const CellRect& r, BoardDirection d, bool gatesOpen) const {
    Ahead a;
    for (int k = 1;; ++k) {
      bool blocked = false, gate = false;
      if (!slice(r, d, k, [&](int v) {
            if (v == kGateCell)
              gate = true;
            else if (v != kEmpty)
              blocked = true;
            if (v >= 0) {
              a.piece = true;
              a.pieces[a.pieces[0] >= 0 && a.pieces[0] != v ? 1 : 0] = v;
            }
          })) {
        a.edge = true;
        return a;
      }
      if (blocked) return a;
      if (gate && !gatesOpen) {
        a.gateStop = true;
        return a;
      }
      ++a.cells;
    }
  }

  // Does `r` cover a cell of the track of piece `p` (the row or column band it slides in)?
  static bool onTrack(const Piece& p, const CellRect& r) {
    return p.across ? r.y0 < p.rect.y1 && p.rect.y0 < r.y1 : r.x0 < p.rect.x1 && p.rect.x0 < r.x1;
  }

 private:
  Int2 size_;
  std::vector<int> grid_;
};

Int2 footprintOf(int kind) {
  switch (kind) {
    case kCow:
      return {1, 3};
    case kBear:
      return {2, 2};
    case kSheep:
      return {1, 1};
    case kHorse:
      return {1, 4};
    default:
      return {1, 2};
  }
}

// The cells of a kind lying along or across, at the origin.
CellRect rectOf(int kind, bool across, int x, int y) {
  const Int2 f = footprintOf(kind);
  const int w = across ? f.y : f.x, h = across ? f.x : f.y;
  return {x, y, x + w, y + h};
}

// The anchor cell and angle that place `kind` on `rect`, facing one of its two ways.
MovableObjectData placement(const MovableObject* element, const CellRect& rect, bool across,
                            bool flip) {
  MovableObjectData data;
  data.element = element;
  data.angle = across ? (flip ? 270 : 90) : (flip ? 180 : 0);
  const CellRect origin = footprintCells(element->Size(), {0, 0}, data.angle);
  data.position = {rect.x0 - origin.x0, rect.y0 - origin.y0};
  return data;
}

ObstacleData obstacleAt(const Obstacle* element, int x, int y) {
  ObstacleData data;
  data.element = element;
  data.position = {x, y};
  return data;
}

// One board made to a plan, backwards from its empty end.
class BoardMaker {
 public:
  BoardMaker(const LevelPlan& plan, Rng& rng, const LevelDatabase& kinds)
      : plan_(plan),
        rng_(rng),
        kinds_(kinds),
        b_(plan.size),
        reserved_(static_cast<size_t>(plan.size.x * plan.size.y), 0),
        treesLeft_(5 * plan.partWay + 2),
        weights_{std::max(0, 10 - plan.cows - plan.bears - plan.sheep - plan.horses), plan.cows,
                 plan.bears, plan.sheep, plan.horses} {
    level_.size = plan.size;
  }

  // False when the board filled up before it had its animals.
  bool make(Level& out);

 private:
  struct Spot {
    Piece piece;
    CellRect way;
  };
  struct Pull {
    int id = 0;
    CellRect rest, back;
    CellRect stopTree = kNoTree, backTree = kNoTree;
  };

  Int2 size() const { return plan_.size; }
  void placeHedge();
  void placeObstacles();

  int pickKind();
  bool wayOut(const Piece& p, BoardDirection way, CellRect& cells) const;
  int put(const Piece& p, const CellRect& way);
  void pop();
  bool placeOne();
  // Every free spot with a way out, overlapping `region`, that `accept` takes.
  template <class Accept>
  std::vector<Spot> spots(const CellRect& region, Accept accept);

  void reserve(const CellRect& r, int by);
  bool reserved(int x, int y) const { return reserved_[static_cast<size_t>(y * size().x + x)] > 0; }
  bool treeSpot(const CellRect& r, BoardDirection d, int k, CellRect& spot) const;
  bool oneWay(const Piece& p, CellRect& spot) const;
  void plant(const CellRect& t);
  void unplant(const CellRect& t);

  bool knot(bool gate);
  bool chain(int p, int last, int depth, int& budget);
  bool close(int p, int last, int& budget);
  std::vector<Pull> pulls(int id);
  void apply(const Pull& pull);
  void undo(const Pull& pull, const Piece& before, const CellRect& way);
  // How many pieces exits alone cannot take off the board as it stands; `which` marks them.
  int stuck(std::vector<char>* which = nullptr) const;
  // The level's obstacles with the trees planted so far.
  Level planted() const;

  const LevelPlan& plan_;
  Rng& rng_;
  const LevelDatabase& kinds_;
  Builder b_;
  Level level_;
  std::vector<Piece> pieces_;
  std::vector<CellRect> ways_;  // the cells each piece leaves over
  std::vector<int> reserved_;   // moves of the plan pass these cells: no tree may go there
  std::vector<Int2> gates_;
  std::vector<CellRect> trees_;
  // Pieces held by knots tied before: they stay put while a new knot is undone, so they shut a
  // side as well as a tree.
  std::vector<char> held_;
  bool held(int id) const {
    return id < 0 || (id < static_cast<int>(held_.size()) && held_[static_cast<size_t>(id)]);
  }
  int treesLeft_;
  int weights_[kAnimalKinds];
};

void BoardMaker::placeHedge() {
  // Hay bales along one edge, never all of it, so that side stays partly open.
  if (plan_.hedge <= 0) return;
  const int side = rng_.below(4);
  const int length = side < 2 ? size().x : size().y;
  const int run = std::min(plan_.hedge, length - 1);
  const int start = rng_.between(0, length - run);
  for (int i = start; i < start + run; ++i) {
    const int x = side < 2 ? i : side == 2 ? 0 : size().x - 1;
    const int y = side == 0 ? 0 : side == 1 ? size().y - 1 : i;
    if (b_.at(x, y) != kEmpty) continue;
    b_.at(x, y) = kStatic;
    level_.obstacles.push_back(obstacleAt(kinds_.GetObstacle(kHayBale), x, y));
  }
}

void BoardMaker::placeObstacles() {
  // Trees and ponds inside the board, and gates in rows and columns of their own.
  for (int i = 0, tries = 0; i < plan_.obstacles && tries < 50; ++tries) {
    const bool pond = size().x >= 6 && size().y >= 7 && rng_.chance(0.25);
    const int w = pond ? 2 : 1;
    const int x = rng_.between(1, size().x - 1 - w), y = rng_.between(1, size().y - 1 - w);
    const CellRect at{x, y, x + w, y + w};
    if (!b_.empty(at)) continue;
    b_.fill(at, kStatic);
    level_.obstacles.push_back(
        obstacleAt(kinds_.GetObstacle(pond ? kPond : (rng_.chance(0.7) ? kTree : kHayBale)), x, y));
    ++i;
  }
  for (int i = 0, tries = 0; i < plan_.gates && tries < 50; ++tries) {
    const int x = rng_.between(0, size().x - 1), y = rng_.between(1, size().y - 2);
    bool apart = b_.at(x, y) == kEmpty;
    for (const Int2& g : gates_) apart = apart && std::abs(g.x - x) > 1 && std::abs(g.y - y) > 1;
    if (!apart) continue;
    b_.at(x, y) = kGateCell;
    gates_.push_back({x, y});
    level_.obstacles.push_back(obstacleAt(kinds_.GetObstacle(kGate), x, y));
    ++i;
  }
}

int BoardMaker::pickKind() {
  int r = rng_.below(10);
  for (int k = 0; k < kAnimalKinds; ++k) {
    if (r < weights_[k]) return k;
    r -= weights_[k];
  }
  return kPig;
}

bool BoardMaker::wayOut(const Piece& p, BoardDirection way, CellRect& cells) const {
  const Builder::Ahead ahead = b_.look(p.rect, way, true);
  if (!ahead.edge) return false;
  const int length = p.across ? p.rect.x1 - p.rect.x0 : p.rect.y1 - p.rect.y0;
  cells = span(p.rect, moved(p.rect, way, ahead.cells + length));
  return true;
}

void BoardMaker::reserve(const CellRect& r, int by) {
  for (int y = std::max(0, r.y0); y < std::min(size().y, r.y1); ++y)
    for (int x = std::max(0, r.x0); x < std::min(size().x, r.x1); ++x)
      reserved_[static_cast<size_t>(y * size().x + x)] += by;
}

int BoardMaker::put(const Piece& p, const CellRect& way) {
  const int id = static_cast<int>(pieces_.size());
  pieces_.push_back(p);
  ways_.push_back(way);
  b_.fill(p.rect, id);
  reserve(way, 1);
  return id;
}

void BoardMaker::pop() {
  b_.fill(pieces_.back().rect, kEmpty);
  reserve(ways_.back(), -1);
  pieces_.pop_back();
  ways_.pop_back();
}

bool BoardMaker::placeOne() {
  // A new animal where it has a way out; of a few spots, the one in the most tracks of the
  // animals already there (they leave later, so it holds them up), or passing a gate.
  Spot best;
  int bestScore = -1;
  for (int tries = 0; tries < 24; ++tries) {
    Piece p;
    p.kind = pickKind();
    p.across = rng_.chance(0.5);
    const CellRect shape = rectOf(p.kind, p.across, 0, 0);
    if (shape.x1 > size().x || shape.y1 > size().y) continue;
    p.rect = rectOf(p.kind, p.across, rng_.between(0, size().x - shape.x1),
                    rng_.between(0, size().y - shape.y1));
    if (!b_.empty(p.rect)) continue;
    BoardDirection ways[2];
    BoardModel::axisDirections(p.across ? 90 : 0, ways);
    const int first = rng_.below(2);
    for (int k = 0; k < 2; ++k) {
      p.exit = ways[(first + k) % 2];
      CellRect way;
      if (!wayOut(p, p.exit, way)) continue;
      int score = 0;
      for (const Piece& other : pieces_) score += Builder::onTrack(other, p.rect);
      for (const Int2& g : gates_) score += 2 * way.contains(g.x, g.y);
      score = score * 4 + rng_.below(4);
      if (score > bestScore) {
        bestScore = score;
        best = {p, way};
      }
      break;
    }
  }
  if (bestScore < 0) return false;
  put(best.piece, best.way);
  return true;
}

template <class Accept>
std::vector<BoardMaker::Spot> BoardMaker::spots(const CellRect& region, Accept accept) {
  // Every free spot with a way out that `accept` takes, shuffled; the kind drawn by the plan's
  // shares comes first.
  std::vector<Spot> found;
  const int wanted = pickKind();
  for (int round = 0; round < 2; ++round)
    for (int kind = 0; kind < kAnimalKinds; ++kind) {
      if ((round == 0) != (kind == wanted) || weights_[kind] == 0) continue;
      const size_t from = found.size();
      for (const bool across : {false, true}) {
        const CellRect shape = rectOf(kind, across, 0, 0);
        for (int y = std::max(0, region.y0 - shape.y1 + 1);
             y + shape.y1 <= size().y && y < region.y1; ++y)
          for (int x = std::max(0, region.x0 - shape.x1 + 1);
               x + shape.x1 <= size().x && x < region.x1; ++x) {
            Piece p;
            p.kind = kind;
            p.across = across;
            p.rect = rectOf(kind, across, x, y);
            if (!b_.empty(p.rect)) continue;
            BoardDirection ways[2];
            BoardModel::axisDirections(across ? 90 : 0, ways);
            for (const BoardDirection way : ways) {
              p.exit = way;
              CellRect cells;
              if (wayOut(p, way, cells) && accept(p, cells)) found.push_back({p, cells});
            }
          }
      }
      std::vector<Spot> part(found.begin() + static_cast<ptrdiff_t>(from), found.end());
      rng_.shuffle(part);
      std::copy(part.begin(), part.end(), found.begin() + static_cast<ptrdiff_t>(from));
    }
  return found;
}

bool BoardMaker::treeSpot(const CellRect& r, BoardDirection d, int k, CellRect& spot) const {
  // The slice `k` ahead of `r` going `d`, when trees could stand on all of it.
  const CellRect lead = leadSlice(r, d, k);
  if (!b_.inside(lead) || (lead.x1 - lead.x0) * (lead.y1 - lead.y0) > treesLeft_) return false;
  for (int y = lead.y0; y < lead.y1; ++y)
    for (int x = lead.x0; x < lead.x1; ++x)
      if (b_.at(x, y) != kEmpty || reserved(x, y)) return false;
  spot = lead;
  return true;
}

bool BoardMaker::oneWay(const Piece& p, CellRect& spot) const {
  // Where trees would keep `p` from leaving the way it does not leave by, if it needs any;
  // false when that side is open and cannot be shut. A piece there could leave and let it out,
  // unless a knot tied before holds it.
  spot = kNoTree;
  const BoardDirection other = opposite(p.exit);
  const Builder::Ahead ahead = b_.look(p.rect, other, true);
  if (!ahead.edge && (!ahead.piece || (held(ahead.pieces[0]) && held(ahead.pieces[1]))))
    return true;
  for (int k = 1; k <= ahead.cells; ++k)
    if (treeSpot(p.rect, other, k, spot)) return true;
  return ahead.edge && treeSpot(p.rect, other, ahead.cells + 1, spot);
}

void BoardMaker::plant(const CellRect& t) {
  if (t == kNoTree) return;
  b_.fill(t, kStatic);
  trees_.push_back(t);
  treesLeft_ -= (t.x1 - t.x0) * (t.y1 - t.y0);
}

void BoardMaker::unplant(const CellRect& t) {
  if (t == kNoTree) return;
  b_.fill(t, kEmpty);
  trees_.pop_back();
  treesLeft_ += (t.x1 - t.x0) * (t.y1 - t.y0);
}

Level BoardMaker::planted() const {
  Level level = level_;
  for (const CellRect& t : trees_)
    for (int y = t.y0; y < t.y1; ++y)
      for (int x = t.x0; x < t.x1; ++x)
        level.obstacles.push_back(obstacleAt(kinds_.GetObstacle(kTree), x, y));
  return level;
}

int BoardMaker::stuck(std::vector<char>* which) const {
  Level now = planted();
  for (const Piece& p : pieces_)
    now.movableObjects.push_back(
        placement(kinds_.GetMovableObject(p.kind), p.rect, p.across, false));
  BoardModel board(now);
  std::vector<SolutionStep> exits;
  board.clearsByExits(&exits);
  if (which) {
    which->assign(pieces_.size(), 1);
    for (const SolutionStep& e : exits) (*which)[static_cast<size_t>(e.animal)] = 0;
  }
  return board.animalCount() - static_cast<int>(exits.size());
}

std::vector<BoardMaker::Pull> BoardMaker::pulls(int id) {
  // Every way to pull piece `id` back, from where it stops against something, into the way out
  // of another piece: going forwards it has to slide there first. Either it stops against what
  // stands on its own way out and leaves that way later, or against a tree planted ahead and
  // leaves the way it came. Where it is pulled to, its way back must be shut too, or it could
  // simply leave.
  std::vector<Pull> found;
  const Piece& p = pieces_[static_cast<size_t>(id)];
  b_.fill(p.rect, kEmpty);
  for (const bool towardsExit : {true, false}) {
    const BoardDirection forward = towardsExit ? p.exit : opposite(p.exit);
    Pull pull;
    pull.id = id;
    pull.rest = p.rect;
    const Builder::Ahead ahead = b_.look(p.rect, forward, true);
    if (towardsExit) {
      if (ahead.edge) continue;
      pull.rest = moved(p.rect, forward, ahead.cells);
    } else if ((ahead.edge || ahead.cells > 0) && !treeSpot(p.rect, forward, 1, pull.stopTree)) {
      continue;
    }
    const int room = b_.look(pull.rest, opposite(forward), false).cells;
    for (int m = 1; m <= room; ++m) {
      pull.back = moved(pull.rest, opposite(forward), m);
      if (!b_.empty(pull.back)) continue;  // a gate under where it rests
      bool inTheWay = false;
      for (size_t o = 0; o < pieces_.size() && !inTheWay; ++o)
        inTheWay = static_cast<int>(o) != id && ways_[o].overlaps(pull.back) &&
                   !ways_[o].overlaps(pull.rest);
      if (!inTheWay) continue;
      // Shut behind by an obstacle, or a piece a knot tied before holds (another piece there
      // could leave and let it out backwards).
      const Builder::Ahead behind = b_.look(pull.back, opposite(forward), true);
      pull.backTree = kNoTree;
      if (behind.edge || (behind.piece && !(held(behind.pieces[0]) && held(behind.pieces[1])))) {
        if (!towardsExit) continue;
        bool planted = false;
        for (int k = 1; k <= behind.cells + (behind.edge ? 1 : 0) && !planted; ++k)
          planted = treeSpot(pull.back, opposite(forward), k, pull.backTree);
        if (!planted || pull.backTree.overlaps(pull.stopTree)) continue;
      }
      found.push_back(pull);
    }
  }
  b_.fill(p.rect, id);
  rng_.shuffle(found);
  return found;
}

void BoardMaker::apply(const Pull& pull) {
  Piece& p = pieces_[static_cast<size_t>(pull.id)];
  plant(pull.stopTree);
  plant(pull.backTree);
  reserve(span(pull.back, pull.rest), 1);
  ways_[static_cast<size_t>(pull.id)] = span(ways_[static_cast<size_t>(pull.id)], pull.back);
  b_.fill(p.rect, kEmpty);
  p.rect = pull.back;
  b_.fill(p.rect, pull.id);
}

void BoardMaker::undo(const Pull& pull, const Piece& before, const CellRect& way) {
  b_.fill(pieces_[static_cast<size_t>(pull.id)].rect, kEmpty);
  pieces_[static_cast<size_t>(pull.id)] = before;
  b_.fill(before.rect, pull.id);
  ways_[static_cast<size_t>(pull.id)] = way;
  reserve(span(pull.back, pull.rest), -1);
  unplant(pull.backTree);
  unplant(pull.stopTree);
}

// A knot the player unties with a part-way move, a pinwheel of four: `p` leaves past `s`, which
// leaves past `d`, which leaves past `b`, whose way out runs across `p`'s track. Each can leave
// only one way (trees shut the other). Made backwards: p, s on p's way out, d on s's, b on d's
// and across p's track, then p pulled back into b's way. With `gate`, p's way out passes a gate.
bool BoardMaker::knot(bool gate) {
  int budget = 300;
  stuck(&held_);
  std::vector<Spot> ps =
      spots({0, 0, size().x, size().y}, [&](const Piece& candidate, const CellRect& way) {
        // Room ahead for what it waits on, and behind to be pulled back into.
        if (b_.look(candidate.rect, candidate.exit, true).cells < 2 ||
            b_.look(candidate.rect, opposite(candidate.exit), true).cells < 1)
          return false;
        if (!gate) return true;
        for (const Int2& g : gates_)
          if (way.contains(g.x, g.y) && !candidate.rect.contains(g.x, g.y)) return true;
        return false;
      });
  for (size_t i = 0; i < ps.size() && i < 12 && budget > 0; ++i) {
    const int p = put(ps[i].piece, ps[i].way);
    if (chain(p, p, 0, budget)) return true;
    pop();
  }
  return false;
}

bool BoardMaker::chain(int p, int last, int depth, int& budget) {
  if (--budget < 0) return false;
  if (depth == 2) return close(p, last, budget);
  const Piece prev = pieces_[static_cast<size_t>(last)];
  const CellRect way = ways_[static_cast<size_t>(last)];
  CellRect shut;
  const std::vector<Spot> found = spots(way, [&](const Piece& candidate, const CellRect&) {
    return candidate.across != prev.across && way.overlaps(candidate.rect) &&
           !candidate.rect.overlaps(prev.rect) &&
           b_.look(candidate.rect, candidate.exit, true).cells >= 1 && oneWay(candidate, shut);
  });
  for (size_t i = 0; i < found.size() && i < 6; ++i) {
    oneWay(found[i].piece, shut);
    const int x = put(found[i].piece, found[i].way);
    plant(shut);
    if (chain(p, x, depth + 1, budget)) return true;
    unplant(shut);
    pop();
  }
  return false;
}

bool BoardMaker::close(int p, int last, int& budget) {
  const Piece pp = pieces_[static_cast<size_t>(p)];
  // p's track behind where it will rest (against the chain): b's way crosses it there.
  b_.fill(pp.rect, kEmpty);
  const Builder::Ahead ahead = b_.look(pp.rect, pp.exit, true);
  const CellRect rest = moved(pp.rect, pp.exit, ahead.cells);
  const int behind = b_.look(rest, opposite(pp.exit), false).cells;
  b_.fill(pp.rect, p);
  if (behind == 0 || ahead.edge) return false;
  const CellRect reach =
      span(moved(rest, opposite(pp.exit), 1), moved(rest, opposite(pp.exit), behind));
  const Piece lastPiece = pieces_[static_cast<size_t>(last)];
  const CellRect lastWay = ways_[static_cast<size_t>(last)];
  CellRect shut;
  const std::vector<Spot> found = spots(lastWay, [&](const Piece& candidate, const CellRect& way) {
    return candidate.across != lastPiece.across && lastWay.overlaps(candidate.rect) &&
           !candidate.rect.overlaps(lastPiece.rect) && way.overlaps(reach) && !way.overlaps(rest) &&
           oneWay(candidate, shut);
  });
  for (size_t i = 0; i < found.size() && i < 4 && --budget > 0; ++i) {
    oneWay(found[i].piece, shut);
    put(found[i].piece, found[i].way);
    plant(shut);
    const Piece before = pieces_[static_cast<size_t>(p)];
    const CellRect way = ways_[static_cast<size_t>(p)];
    std::vector<Pull> options = pulls(p);
    // The pull must hold pieces that would otherwise leave by exits alone (knots tied earlier
    // stay stuck either way).
    const int loose = options.empty() ? 0 : stuck();
    for (size_t k = 0; k < options.size() && k < 3; ++k) {
      apply(options[k]);
      if (stuck() > loose) return true;
      undo(options[k], before, way);
    }
    unplant(shut);
    pop();
  }
  return false;
}

bool BoardMaker::make(Level& out) {
  placeHedge();
  placeObstacles();
  const int animals = plan_.animals;
  int knots = plan_.partWay + (plan_.partWay > 0 ? rng_.between(0, 1) : 0);
  std::vector<int> knotAt;  // how many animals stand when each knot is tied
  // Knots first, on an emptier board where they fit; the animals put in later leave earlier.
  for (int k = 0; k < knots; ++k)
    knotAt.push_back(std::min(animals - 4, 4 * k + rng_.between(0, 2)));
  std::sort(knotAt.begin(), knotAt.end());
  size_t next = 0;
  int gateKnots = plan_.gates > 0 ? 1 : 0, failures = 0;
  while (static_cast<int>(pieces_.size()) < animals && failures < 40) {
    while (next < knotAt.size() && knotAt[next] <= static_cast<int>(pieces_.size())) {
      ++next;
      if (animals - static_cast<int>(pieces_.size()) < 4) continue;
      const bool gate = gateKnots > 0;
      bool tied = false;
      for (int tries = 0; tries < 3 && !tied; ++tries) tied = knot(gate && tries < 2);
      if (tied) gateKnots -= gate;
    }
    if (static_cast<int>(pieces_.size()) >= animals) break;
    failures = placeOne() ? 0 : failures + 1;
  }
  if (static_cast<int>(pieces_.size()) < animals) return false;

  // Spawn order: shuffled.
  std::vector<int> order(pieces_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  rng_.shuffle(order);
  out = planted();
  for (int i : order) {
    const Piece& p = pieces_[static_cast<size_t>(i)];
    out.movableObjects.push_back(
        placement(kinds_.GetMovableObject(p.kind), p.rect, p.across, rng_.chance(0.5)));
  }
  return true;
}

bool build(const LevelPlan& plan, Rng& rng, const LevelDatabase& kinds, Level& out) {
  return BoardMaker(plan, rng, kinds).make(out);
}

// Puts the animal that cannot leave first at the head of the spawn order, so spawn order is not
// a solution (only needed where exits alone win).
void breakSpawnOrder(Level& level) {
  if (!spawnOrderWins(level)) return;
  BoardModel board(level);
  for (int i = 0; i < board.animalCount(); ++i)
    if (!board.canLeave(i)) {
      std::rotate(level.movableObjects.begin(), level.movableObjects.begin() + i,
                  level.movableObjects.begin() + i + 1);
      return;
    }
}

struct Scored {
  Level level;
  Difficulty difficulty;
  double distance = 1e9;
};

// Levels made by hand: the tutorials of the first two name their animals by spawn order.
struct FixedAnimal {
  int kind;
  Int2 position;
  int angle;
};
struct FixedLevel {
  Int2 size;
  std::vector<FixedAnimal> animals;
  const char* note;
};
const std::vector<FixedLevel>& fixedLevels() {
  static const std::vector<FixedLevel> levels = {
      {{3, 4},
       {{kPig, {1, 1}, 0}, {kPig, {0, 0}, -90}, {kPig, {1, 3}, -270}},
       "swipe an animal off the board; the one in the middle goes last"},
      {{3, 4},
       {{kPig, {1, 1}, 0}, {kPig, {2, 0}, 90}, {kCow, {0, 3}, 270}},
       "animals walk backwards too"},
      {{4, 4},
       {{kPig, {1, 1}, 0}, {kCow, {2, 3}, -270}, {kCow, {1, 0}, 270}},
       "find the animal that is free"},
  };
  return levels;
}

}  // namespace

void addGeneratorKinds(LevelDatabase& database) {
  database.movableObjects.clear();
  database.obstacles.clear();
  const char* animals[] = {"Pig", "Cow", "Bear", "Sheep", "Horse"};
  for (int k = 0; k < kAnimalKinds; ++k) {
    MovableObject kind;
    kind.name = animals[k];
    kind.shopIndex = k;
    kind.fieldElement.size = footprintOf(k);
    database.movableObjects.push_back(kind);
  }
  const char* obstacles[] = {"Tree", "HayBale", "Pond", "Gate"};
  for (int k = 0; k < kObstacleKinds; ++k) {
    Obstacle kind;
    kind.name = obstacles[k];
    kind.shopIndex = k;
    kind.fieldElement.size = k == kPond ? Int2{2, 2} : Int2{1, 1};
    kind.isMoving = k == kGate;
    database.obstacles.push_back(kind);
  }
}

LevelPlan curvePlan(int number, double floor, int deadEndsFrom) {
  // The teaching levels: one new thing each, no dead ends.
  switch (number) {
    case 4:
      return {.size = {4, 5},
              .animals = 4,
              .obstacles = 1,
              .target = 4,
              .note = "a tree stands in the way"};
    case 5:
      return {.size = {4, 6}, .animals = 5, .cows = 5, .target = 5, .note = "the cow is long"};
    case 6:
      return {.size = {5, 6},
              .animals = 6,
              .obstacles = 1,
              .cows = 2,
              .bears = 3,
              .target = 6,
              .note = "the bear is wide"};
    case 7:
      return {.size = {5, 6},
              .animals = 5,
              .partWay = 1,
              .cows = 2,
              .target = 10,
              .note = "move one aside first"};
    case 8:
      return {.size = {5, 6},
              .animals = 6,
              .gates = 1,
              .cows = 2,
              .bears = 1,
              .target = 7,
              .note = "wait for the gate to open"};
    case 9:
      return {.size = {5, 7},
              .animals = 6,
              .partWay = 1,
              .gates = 1,
              .cows = 2,
              .bears = 1,
              .target = 11,
              .note = "the one moved aside leaves through the gate"};
    case 10:
      return {.size = {5, 7},
              .animals = 8,
              .partWay = 1,
              .obstacles = 1,
              .hedge = 3,
              .cows = 3,
              .bears = 1,
              .target = 12,
              .note = "nobody leaves past the hay bales"};
    default:
      break;
  }
  LevelPlan plan;
  plan.deadEnds = deadEndsFrom > 0 && number >= deadEndsFrom;
  const double t = std::clamp((number - 11) / 189.0, 0.0, 1.0);
  // Ten-level rounds: rising, a rest in the middle, a hard one near the end, a rest to close.
  const int cycle = (number - 11) % 10;
  static const int extraAnimals[10] = {0, 1, 1, 2, -1, 0, 1, 2, 3, -1};
  static const double saw[10] = {-1.0, 0.0, 0.5, 1.5, -2.0, 0.0, 1.0, 2.0, 3.0, -2.5};
  plan.rest = cycle == 4 || cycle == 9;
  plan.partWay =
      std::max(1, 1 + static_cast<int>(3.2 * t) + (cycle == 3 || cycle == 8) - (plan.rest ? 1 : 0));
  plan.animals =
      std::clamp(4 * plan.partWay + 3 + static_cast<int>(std::lround(6 * t)) + extraAnimals[cycle],
                 number > 20 ? 8 : 6, 24);
  plan.obstacles = static_cast<int>(std::lround(2 * t)) + (cycle == 6);
  plan.hedge = number >= 14 && (cycle == 2 || cycle == 6) ? 3 + static_cast<int>(2 * t) : 0;
  plan.gates = number >= 12 && (cycle == 1 || cycle == 5 || cycle == 8) ? 1 + (t > 0.5) : 0;
  plan.cows = 3;
  plan.bears = t > 0.3 ? 2 : 1;
  plan.sheep = number >= 12 ? 1 + (t > 0.4) : 0;
  plan.horses = number >= 16 ? 1 : 0;
  // About 2.3 cells an animal; the board fills up as the curve rises.
  const double density = 0.45 + 0.12 * t;
  const double area = (plan.animals * 2.3 + plan.obstacles + plan.hedge + plan.gates) / density;
  const int columns = std::clamp(static_cast<int>(std::lround(std::sqrt(area * 0.8))), 5, 9);
  const int rows = std::clamp(static_cast<int>(std::ceil(area / columns)), 6, 11);
  plan.size = {columns, rows};
  plan.target = floor + 1.5 + 11 * t + saw[cycle];
  plan.atLeast = number > 20 ? floor + 0.2 : 0;
  plan.introduces = number == 12 ? "Sheep" : number == 16 ? "Horse" : "";
  plan.note = number == 12   ? "the sheep takes a single cell"
              : number == 16 ? "the horse is the longest"
              : plan.rest    ? "a rest"
                             : "";
  return plan;
}

bool generateLevel(const LevelPlan& plan, uint64_t seed, const LevelDatabase& database, Level& out,
                   GeneratedLevel& made) {
  constexpr int kTries = 150;
  constexpr double kClose = 1.0;
  constexpr size_t kSearchStates = 60'000, kSurveyStates = 60'000;
  Rng rng(seed);
  Scored best;
  bool found = false;
  made.tries = 0;
  // Past the tries, on until some board meets the plan at all.
  for (int attempt = 0; attempt < kTries || (!found && attempt < 8 * kTries); ++attempt) {
    ++made.tries;
    Level level;
    if (!build(plan, rng, database, level)) continue;
    if (plan.partWay > 0 && BoardModel(level).clearsByExits()) continue;  // no knot held
    if (!plan.introduces.empty() &&
        std::none_of(
            level.movableObjects.begin(), level.movableObjects.end(),
            [&](const MovableObjectData& m) { return m.element->name == plan.introduces; }))
      continue;
    breakSpawnOrder(level);
    if (spawnOrderWins(level)) continue;
    SearchLimits limits;
    limits.states = kSearchStates;
    const SearchResult search = BoardModel(level).solve(limits);
    if (!search.solved()) continue;
    const int partWay = static_cast<int>(search.solution.steps.size()) -
                        static_cast<int>(level.movableObjects.size());
    if (partWay < std::min(plan.partWay, 1)) continue;
    if (plan.gates > 0 &&
        std::none_of(search.solution.steps.begin(), search.solution.steps.end(),
                     [](const SolutionStep& s) { return s.gate != GateUse::None; }))
      continue;
    const Difficulty difficulty = measureDifficulty(level, search.solution);
    const double distance = std::abs(difficulty.score - plan.target);
    if (difficulty.score < plan.atLeast || distance >= best.distance) continue;
    // Last, as it is the dearest check: no dead end where the curve allows none.
    if (!plan.deadEnds) {
      const DeadEndSurvey survey = surveyDeadEnds(level, kSurveyStates);
      if (!survey.complete || survey.deadEnds > 0) continue;
    }
    best = {level, difficulty, distance};
    found = true;
    if (best.distance <= kClose) break;
  }
  if (!found) return false;
  const int index = out.index;
  out = best.level;
  out.index = index;
  out.note = plan.note;
  made.difficulty = best.difficulty;
  return true;
}

namespace {

struct Made {
  bool ok = false;
  Level level;
  GeneratedLevel made;
  std::string error;
};

void makeLevel(int number, double floor, const GeneratorSettings& settings,
               const LevelDatabase& database, Made& out) {
  out.level.index = number - 1;
  const auto& fixed = fixedLevels();
  if (number <= static_cast<int>(fixed.size())) {
    const FixedLevel& f = fixed[static_cast<size_t>(number - 1)];
    out.level.size = f.size;
    out.level.note = f.note;
    for (const FixedAnimal& a : f.animals)
      out.level.movableObjects.push_back({database.GetMovableObject(a.kind), a.position, a.angle});
    out.made.difficulty = measureDifficulty(out.level, BoardModel(out.level).solve().solution);
    out.ok = true;
    return;
  }
  const LevelPlan plan = curvePlan(number, floor, settings.deadEndsFrom);
  out.ok = generateLevel(plan, mix(settings.seed, static_cast<uint64_t>(number)), database,
                         out.level, out.made);
  if (!out.ok)
    out.error = "level " + std::to_string(number) + ": no board met its plan (" +
                std::to_string(plan.animals) + " animals on " + std::to_string(plan.size.x) +
                " x " + std::to_string(plan.size.y) + ", " + std::to_string(plan.partWay) +
                " part-way moves, difficulty at least " + std::to_string(plan.atLeast) + ")";
}

}  // namespace

bool generateLevels(const GeneratorSettings& settings, LevelDatabase& database,
                    std::string& error) {
  addGeneratorKinds(database);
  database.levels.clear();
  database.deadEndsFrom = settings.deadEndsFrom;
  const int count = std::max(0, settings.count);
  std::vector<Made> made(static_cast<size_t>(count));
  // The first ten in turn: the tenth sets the floor of the curve. Each later level depends on
  // its number and the seed alone, so they are made side by side and come out the same.
  double floor = 0;
  auto report = [&](int i) {
    Made& m = made[static_cast<size_t>(i)];
    if (!m.ok) {
      error = m.error;
      return false;
    }
    if (i + 1 == kCurveReference) floor = m.made.difficulty.score;
    if (settings.progress) settings.progress(i + 1, m.level, m.made);
    return true;
  };
  auto make = [&](int i) {
    makeLevel(i + 1, floor, settings, database, made[static_cast<size_t>(i)]);
  };
  const int first = std::min(count, kCurveReference);
  bool ok = true;
  for (int i = 0; i < first && ok; ++i) {
    make(i);
    ok = report(i);
  }
  if (ok)
    inOrder(first, count, levelThreads(settings.threads), make,
            [&](int i) { return ok = report(i); });
  if (!ok) return false;
  for (Made& m : made) database.levels.push_back(std::move(m.level));
  return true;
}

std::string writeLevelDatabase(const LevelDatabase& database) {
  using nlohmann::json;
  std::ostringstream out;
  auto size = [](Int2 s) { return "[" + std::to_string(s.x) + ", " + std::to_string(s.y) + "]"; };
  auto line = [](const json& j) { return j.dump(-1, ' ', false); };
  out << "{\n";
  if (database.deadEndsFrom > 0) out << "  \"deadEndsFrom\": " << database.deadEndsFrom << ",\n";
  out << "  \"movableObjects\": [\n";
  for (size_t i = 0; i < database.movableObjects.size(); ++i) {
    const MovableObject& k = database.movableObjects[i];
    out << "    {\"name\": " << line(k.name) << ", \"shopIndex\": " << k.shopIndex
        << ", \"fieldElement\": {\"size\": " << size(k.Size()) << "}}"
        << (i + 1 < database.movableObjects.size() ? ",\n" : "\n");
  }
  out << "  ],\n  \"obstacles\": [\n";
  for (size_t i = 0; i < database.obstacles.size(); ++i) {
    const Obstacle& k = database.obstacles[i];
    out << "    {\"name\": " << line(k.name) << ", \"shopIndex\": " << k.shopIndex
        << ", \"isMoving\": " << (k.isMoving ? "true" : "false")
        << ", \"fieldElement\": {\"size\": " << size(k.Size()) << "}}"
        << (i + 1 < database.obstacles.size() ? ",\n" : "\n");
  }
  out << "  ],\n  \"levels\": [\n";
  for (size_t l = 0; l < database.levels.size(); ++l) {
    const Level& level = database.levels[l];
    out << "    {\n      \"size\": " << size(level.size) << ",\n";
    if (!level.note.empty()) out << "      \"note\": " << line(level.note) << ",\n";
    out << "      \"obstacles\": [";
    for (size_t i = 0; i < level.obstacles.size(); ++i) {
      const ObstacleData& o = level.obstacles[i];
      out << (i ? ",\n" : "\n") << "        {\"element\": " << line(o.element->name)
          << ", \"position\": " << size(o.position) << ", \"angle\": " << o.angle << "}";
    }
    out << (level.obstacles.empty() ? "],\n" : "\n      ],\n");
    out << "      \"movableObjects\": [";
    for (size_t i = 0; i < level.movableObjects.size(); ++i) {
      const MovableObjectData& m = level.movableObjects[i];
      out << (i ? ",\n" : "\n") << "        {\"element\": " << line(m.element->name)
          << ", \"position\": " << size(m.position) << ", \"angle\": " << m.angle << "}";
    }
    out << "\n      ]\n    }" << (l + 1 < database.levels.size() ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
  return out.str();
}

}  // namespace puzzle
