// The board model and the search for a shortest winning sequence.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "puzzle/level/level_checks.h"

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
  EXPECT_FALSE(BoardModel(f.level(), roads).solve()) << "B is held by the tree and the wall";
  EXPECT_FALSE(checkLevel(f.level(), roads).sound());

  roads.bottom = true;  // B drops out, then A leaves to the left
  auto solution = BoardModel(f.level(), roads).solve();
  ASSERT_TRUE(solution);
  ASSERT_EQ(solution->steps.size(), 2u);
  EXPECT_EQ(solution->steps[0].animal, 1);
  EXPECT_EQ(solution->steps[0].direction, BoardDirection::MinusZ);
  EXPECT_EQ(solution->steps[1].animal, 0);
  EXPECT_EQ(solution->steps[1].direction, BoardDirection::MinusX);
  EXPECT_EQ(solution->steps[1].cells, 1);
  EXPECT_TRUE(solution->steps[1].leaves);
}

}  // namespace
}  // namespace puzzle
