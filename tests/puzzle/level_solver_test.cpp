// The board model and the search for a shortest winning sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "puzzle/level/level_checks.h"
#include "puzzle/level/level_difficulty.h"

namespace puzzle {
namespace {

// A small database: Pig 1x2, Cow 1x3, a tree and a gate; `levels` is the JSON list.
struct Fixture {
  LevelDatabase database;
  explicit Fixture(const std::string& levels) {
    const std::string text = R"({
      "movableObjects": [{"name": "Pig", "shopIndex": 0, "fieldElement": {"size": [1, 2]}},
                         {"name": "Cow", "shopIndex": 1, "fieldElement": {"size": [1, 3]}}],
      "obstacles": [{"name": "Tree", "shopIndex": 0, "fieldElement": {"size": [1, 1]}},
                    {"name": "Gate", "shopIndex": 1, "isMoving": true, "fieldElement": {"size": [1, 1]}}],
      "levels": )" + levels + "}";
    EXPECT_TRUE(database.read(nlohmann::json::parse(text), "fixture"))
        << (database.faults().empty() ? "" : database.faults()[0]);
  }
  const Level& level(int i = 0) { return *database.GetLevel(i); }
};

TEST(LevelSolver, AnAnimalSlidesUntilBlockedOrLeavesByARoad) {
  // 4 x 4. A pig standing in column 0 (rows 2-3) and a pig lying in row 0 (columns 0-1), with a
  // tree at (3, 0).
  Fixture f(R"([{"size": [4, 4], "obstacles": [{"element": "Tree", "position": [3, 0]}],
      "movableObjects": [{"element": "Pig", "position": [0, 2], "angle": 0},
                         {"element": "Pig", "position": [1, 0], "angle": 90}]}])");
  BoardModel board(f.level());
  ASSERT_EQ(board.cells(1), (CellRect{0, 0, 2, 1}));
  // Upwards the standing pig stops under the lying one.
  auto up = board.slide(0, BoardDirection::PlusZ);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->cells, 1);
  EXPECT_FALSE(up->leaves);
  // Downwards it is already at the near edge: straight onto the bottom road.
  auto down = board.slide(0, BoardDirection::MinusZ);
  ASSERT_TRUE(down);
  EXPECT_TRUE(down->leaves);
  EXPECT_EQ(down->cells, 0);
  // The lying pig is stopped by the tree to the right and leaves to the left.
  auto right = board.slide(1, BoardDirection::PlusX);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->cells, 1);
  EXPECT_FALSE(right->leaves);
  EXPECT_TRUE(board.slide(1, BoardDirection::MinusX)->leaves);
  // Off its axis nothing happens.
  EXPECT_FALSE(board.slide(1, BoardDirection::PlusZ));

  board.apply(*up);
  EXPECT_EQ(board.cells(0), (CellRect{0, 1, 1, 3}));
  EXPECT_FALSE(board.slide(0, BoardDirection::PlusZ)) << "now touching the lying pig";
}

TEST(LevelSolver, AnEdgeWithoutARoadIsAWall) {
  Fixture f(R"([{"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [1, 1]}]}])");
  RoadEdges noBottom;
  noBottom.bottom = false;
  BoardModel board(f.level(), noBottom);
  auto down = board.slide(0, BoardDirection::MinusZ);
  ASSERT_TRUE(down);
  EXPECT_FALSE(down->leaves);
  EXPECT_EQ(down->cells, 1);
  board.apply(*down);
  EXPECT_FALSE(board.slide(0, BoardDirection::MinusZ)) << "against the wall";
}

TEST(LevelSolver, AGateIsPassableAndATreeIsNot) {
  Fixture f(R"([{"size": [3, 4],
      "obstacles": [{"element": "Gate", "position": [1, 0]}, {"element": "Tree", "position": [1, 3]}],
      "movableObjects": [{"element": "Pig", "position": [1, 1]}]}])");
  BoardModel board(f.level());
  EXPECT_TRUE(board.slide(0, BoardDirection::PlusZ)->leaves) << "through the gate";
  EXPECT_FALSE(board.slide(0, BoardDirection::MinusZ)) << "the tree is right behind";
}

TEST(LevelSolver, AWalledInAnimalMakesTheBoardUnwinnable) {
  //   row 0: T . .     T: tree; B: pig standing in column 0, rows 1-2;
  //   row 1: B A A     A: pig lying in row 1, columns 1-2.
  //   row 2: B . .     Roads on top and left only.
  Fixture f(R"([{"size": [3, 3],
      "obstacles": [{"element": "Tree", "position": [0, 0]}],
      "movableObjects": [{"element": "Pig", "position": [2, 1], "angle": 90},
                         {"element": "Pig", "position": [0, 1], "angle": 0}]}])");
  RoadEdges roads;
  roads.bottom = false;
  roads.right = false;
  EXPECT_EQ(BoardModel(f.level(), roads).solve().outcome, SearchOutcome::Unsolvable)
      << "B is held by the tree and the wall";
  EXPECT_FALSE(checkLevel(f.level(), roads).sound());

  roads.bottom = true;  // B drops out, then A leaves to the left
  const SearchResult search = BoardModel(f.level(), roads).solve();
  ASSERT_TRUE(search.solved());
  const Solution* solution = &search.solution;
  ASSERT_EQ(solution->steps.size(), 2u);
  EXPECT_EQ(solution->steps[0].animal, 1);
  EXPECT_EQ(solution->steps[0].direction, BoardDirection::MinusZ);
  EXPECT_EQ(solution->steps[1].animal, 0);
  EXPECT_EQ(solution->steps[1].direction, BoardDirection::MinusX);
  EXPECT_EQ(solution->steps[1].cells, 1);
  EXPECT_TRUE(solution->steps[1].leaves);
}

// A pinwheel of four pigs, each shut on one side by a tree: P (column 1) stands in B's way out
// along row 4 and must first slide up a cell, against S.
//   row 0: . . . T .
//   row 1: T S S D .
//   row 2: . . . D .
//   row 3: . P . . .
//   row 4: . P B B T
//   row 5: . T . . .
const char* kPinwheel = R"([{"size": [5, 6],
    "obstacles": [{"element": "Tree", "position": [3, 0]}, {"element": "Tree", "position": [0, 1]},
                  {"element": "Tree", "position": [4, 4]}, {"element": "Tree", "position": [1, 5]}],
    "movableObjects": [{"element": "Pig", "position": [2, 1], "angle": 90},
                       {"element": "Pig", "position": [3, 1]},
                       {"element": "Pig", "position": [1, 3]},
                       {"element": "Pig", "position": [3, 4], "angle": 90}]}])";

TEST(LevelSolver, APinwheelNeedsTheMoveAsideFirst) {
  Fixture f(kPinwheel);
  BoardModel board(f.level());
  EXPECT_FALSE(board.clearsByExits()) << "no animal can leave at the start";
  const SearchResult search = board.solve();
  ASSERT_TRUE(search.solved());
  ASSERT_EQ(search.solution.steps.size(), 5u);
  const SolutionStep aside{2, BoardDirection::PlusZ, 1, false, GateUse::None};
  EXPECT_EQ(search.solution.steps[0], aside);
  for (size_t i = 1; i < search.solution.steps.size(); ++i)
    EXPECT_TRUE(search.solution.steps[i].leaves) << i;

  const Difficulty d = measureDifficulty(f.level(), search.solution);
  EXPECT_EQ(d.partWay, 1);
  EXPECT_EQ(d.depth, 5) << "every move waits on the one before";
  EXPECT_EQ(d.freeShare, 0.0);
  EXPECT_EQ(d.deadEndMoves, 0);
  EXPECT_GT(d.score, difficultyScore(Difficulty{}));
  EXPECT_FALSE(spawnOrderWins(f.level()));
}

TEST(LevelSolver, AGateOffersBothMomentsAndTheShutOneStopsInFrontOfIt) {
  //   row 0: . . .      The pig in column 1 (rows 3-4) going up meets the gate at row 1:
  //   row 1: . G .      open, it passes and leaves; shut, it stops in rows 2-3.
  //   row 2..4          Gates in the model are in step: every gate on the way open, or the first
  //   shut.
  Fixture f(R"([{"size": [3, 5], "obstacles": [{"element": "Gate", "position": [1, 1]}],
      "movableObjects": [{"element": "Pig", "position": [1, 3]}]}])");
  BoardModel board(f.level());
  SolutionStep out[2];
  ASSERT_EQ(board.moves(0, BoardDirection::PlusZ, out), 2);
  EXPECT_EQ(out[0], (SolutionStep{0, BoardDirection::PlusZ, 3, true, GateUse::Open}));
  EXPECT_EQ(out[1], (SolutionStep{0, BoardDirection::PlusZ, 1, false, GateUse::Shut}));
  board.apply(out[1]);
  EXPECT_EQ(board.cells(0), (CellRect{1, 2, 2, 4}));
  ASSERT_EQ(board.moves(0, BoardDirection::PlusZ, out), 1) << "right at the gate: only through it";
  EXPECT_EQ(out[0].gate, GateUse::Open);
}

TEST(LevelSolver, ASearchThatRunsOutOfRoomSaysSoRatherThanUnsolvable) {
  Fixture f(kPinwheel);
  SearchLimits limits;
  limits.states = 1;  // the start alone
  const SearchResult search = BoardModel(f.level()).solve(limits);
  EXPECT_EQ(search.outcome, SearchOutcome::LimitReached);
  EXPECT_EQ(search.generated, 1u);
  const LevelReport report = checkLevel(f.level(), {}, limits);
  ASSERT_EQ(report.faults.size(), 1u);
  EXPECT_EQ(report.faults[0].rfind("search limit reached after 1 state:", 0), 0u)
      << report.faults[0];

  // Greedily, any win will do.
  limits = {};
  limits.shortest = false;
  const SearchResult greedy = BoardModel(f.level()).solve(limits);
  ASSERT_TRUE(greedy.solved());
  BoardModel replay(f.level());
  for (const SolutionStep& step : greedy.solution.steps) {
    SolutionStep options[2];
    const int n = replay.moves(step.animal, step.direction, options);
    ASSERT_TRUE(std::find(options, options + n, step) != options + n) << "a legal move";
    replay.apply(step);
  }
  EXPECT_TRUE(replay.won());
}

// Two pinwheels beside eight columns of five pigs that may leave in any order: far more states
// than the limits below hold.
std::string pinwheelsAndColumns() {
  const nlohmann::json pinwheel = nlohmann::json::parse(kPinwheel)[0];
  nlohmann::json level = {{"size", {18, 10}},
                          {"obstacles", nlohmann::json::array()},
                          {"movableObjects", nlohmann::json::array()}};
  for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{5, 2}})
    for (const char* kind : {"obstacles", "movableObjects"})
      for (nlohmann::json thing : pinwheel[kind]) {
        thing["position"] = {thing["position"][0].get<int>() + dx,
                             thing["position"][1].get<int>() + dy};
        level[kind].push_back(thing);
      }
  for (int x = 10; x < 18; ++x)
    for (int y = 0; y < 10; y += 2)
      level["movableObjects"].push_back({{"element", "Pig"}, {"position", {x, y}}});
  return nlohmann::json::array({level}).dump();
}

TEST(LevelSolver, TheSearchsTablesStayWithinTheByteLimit) {
  Fixture f(pinwheelsAndColumns());
  size_t lastGenerated = 0;
  for (const size_t bytes : {size_t{16} << 10, size_t{256} << 10}) {
    SearchLimits limits;
    limits.bytes = bytes;
    const SearchResult search = BoardModel(f.level()).solve(limits);
    EXPECT_EQ(search.outcome, SearchOutcome::LimitReached) << bytes;
    EXPECT_LE(search.peakBytes, bytes);
    EXPECT_GE(search.peakBytes, search.tableBytes);
    EXPECT_GT(search.generated, lastGenerated) << "more room, more states";
    lastGenerated = search.generated;
  }
  // Room to spare: the count of states ends it.
  SearchLimits states;
  states.states = 2000;
  const SearchResult search = BoardModel(f.level()).solve(states);
  EXPECT_EQ(search.outcome, SearchOutcome::LimitReached);
  EXPECT_EQ(search.generated, 2000u);
}

TEST(LevelSolver, TheDeadEndSurveyCountsEveryReachableState) {
  Fixture f(kPinwheel);
  const DeadEndSurvey survey = surveyDeadEnds(f.level(), 1000);
  EXPECT_TRUE(survey.complete);
  EXPECT_EQ(survey.states, 25u);
  EXPECT_EQ(survey.deadEnds, 0u);
  EXPECT_FALSE(surveyDeadEnds(f.level(), 10).complete) << "more states than it may look at";

  // From a start that cannot be won, every state is a dead end, the start first.
  Fixture walled(R"([{"size": [3, 4],
      "obstacles": [{"element": "Tree", "position": [1, 0]}, {"element": "Tree", "position": [1, 3]}],
      "movableObjects": [{"element": "Pig", "position": [1, 1]},
                         {"element": "Pig", "position": [2, 1], "angle": 90}]}])");
  const DeadEndSurvey stuck = surveyDeadEnds(walled.level(), 1000);
  EXPECT_TRUE(stuck.complete);
  EXPECT_EQ(stuck.deadEnds, stuck.states);
  EXPECT_TRUE(stuck.toFirstDeadEnd.empty());
  EXPECT_EQ(winnable(BoardModel(walled.level()), 1000), Winnable::No);
  EXPECT_EQ(winnable(BoardModel(f.level()), 1000), Winnable::Yes);
}

TEST(LevelSolver, AnAnimalShutInByObstaclesIsUnsolvableWithoutASearch) {
  // Trees above and below the standing pig; the lying one beside it is free.
  Fixture f(R"([{"size": [4, 4],
      "obstacles": [{"element": "Tree", "position": [1, 0]}, {"element": "Tree", "position": [1, 3]}],
      "movableObjects": [{"element": "Pig", "position": [3, 1], "angle": 90},
                         {"element": "Pig", "position": [0, 1]},
                         {"element": "Pig", "position": [1, 1]}]}])");
  const BoardModel board(f.level());
  EXPECT_EQ(board.lockedIn(), 2);
  const SearchResult search = board.solve();
  EXPECT_EQ(search.outcome, SearchOutcome::Unsolvable);
  EXPECT_EQ(search.generated, 0u);
  const LevelReport report = checkLevel(f.level());
  ASSERT_EQ(report.faults.size(), 1u);
  EXPECT_EQ(report.faults[0],
            "cannot be won: animal 2 (Pig) is shut in on both sides, it never reaches a road");
  // A gate is no wall: behind one the pig waits for it to open.
  Fixture gated(R"([{"size": [3, 4],
      "obstacles": [{"element": "Gate", "position": [1, 0]}, {"element": "Tree", "position": [1, 3]}],
      "movableObjects": [{"element": "Pig", "position": [1, 1]}]}])");
  EXPECT_EQ(BoardModel(gated.level()).lockedIn(), -1);
}

TEST(LevelSolver, SpawnOrderWinsOnlyWhenEachAnimalCanLeaveInTurn) {
  // A pig lying in row 0 over a pig standing below it: top one first wins, the other order not.
  Fixture f(
      R"([{"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [1, 0], "angle": 90},
                                                   {"element": "Pig", "position": [1, 1]}]},
                {"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [1, 0]},
                                                   {"element": "Pig", "position": [2, 0], "angle": 90}]}])");
  EXPECT_TRUE(spawnOrderWins(f.level(0)));
  Fixture g(R"([{"size": [3, 3], "obstacles": [{"element": "Tree", "position": [1, 2]}],
      "movableObjects": [{"element": "Pig", "position": [1, 0]},
                         {"element": "Pig", "position": [0, 0], "angle": 90}]}])");
  EXPECT_FALSE(spawnOrderWins(g.level(0))) << "the standing pig waits for the lying one";
}

}  // namespace
}  // namespace puzzle
