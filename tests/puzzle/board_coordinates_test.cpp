// The board frame: where an element of a footprint, cell and angle stands, and which cells it
// covers.
#include "puzzle/level/board_coordinates.h"

#include <gtest/gtest.h>

namespace puzzle {
namespace {

// Each component is checked on its own with a non-fatal expectation, so a miss in x still lets y
// and z report. `what` names the case in the failure text.
void expectNear(const engine::Vec3& actual, const engine::Vec3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

TEST(BoardCoordinates, PlacementFollowsTheRuleWithItsAngleCorrections) {
  struct Case {
    int angle;
    engine::Vec3 offset, position;
    // The four numbers are x0, y0, x1, y1, with the far ends exclusive: {-1, 0, 1, 1} is the two
    // cells x = -1 and x = 0 of row 0.
    CellRect cells;
  };
  // A 1 x 2 animal at cell (0, 0) of a board 4 rows deep.
  const Case cases[] = {
      {0, {0.5f, 0, -1}, {0.5f, 0, 3}, {0, 0, 1, 2}},
      {90, {-1, 0, -0.5f}, {0, 0, 3.5f}, {-1, 0, 1, 1}},
      {-270, {-1, 0, -0.5f}, {0, 0, 3.5f}, {-1, 0, 1, 1}},
      {180, {-0.5f, 0, 1}, {0.5f, 0, 4}, {0, -1, 1, 1}},
      {-180, {-0.5f, 0, 1}, {0.5f, 0, 4}, {0, -1, 1, 1}},
      {270, {1, 0, 0.5f}, {1, 0, 3.5f}, {0, 0, 2, 1}},
      {-90, {1, 0, 0.5f}, {1, 0, 3.5f}, {0, 0, 2, 1}},
  };
  for (const auto& c : cases) {
    const std::string what = "angle " + std::to_string(c.angle);
    const BoardPlacement p = placeOnBoard({1, 2}, {0, 0}, c.angle, 4);
    expectNear(p.offset, c.offset, what);
    expectNear(p.position, c.position, what);
    // The heading keeps the angle as it was given: -270 stays -270 although its offset, position
    // and cells equal those of 90.
    EXPECT_EQ(p.heading, static_cast<float>(c.angle)) << what;
    EXPECT_EQ(footprintCells({1, 2}, {0, 0}, c.angle), c.cells) << what;
  }
}

TEST(BoardCoordinates, EveryAngleKeepsTheAnchorCellAndSitsOnTheGrid) {
  const Int2 footprints[] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}};
  for (Int2 footprint : footprints)
    for (int angle : {0, 90, 180, 270, -90, -180, -270}) {
      const std::string what = std::to_string(footprint.x) + "x" + std::to_string(footprint.y) +
                               " at angle " + std::to_string(angle);
      const Int2 cell{3, 4};
      const int rows = 10;
      const CellRect r = footprintCells(footprint, cell, angle);
      EXPECT_TRUE(r.contains(cell.x, cell.y)) << what;
      // The far ends are exclusive, so the product counts cells. A quarter turn swaps the sides
      // and must keep that count.
      EXPECT_EQ((r.x1 - r.x0) * (r.y1 - r.y0), footprint.x * footprint.y) << what;
      const BoardPlacement p = placeOnBoard(footprint, cell, angle, rows);
      // Position minus offset lands on whole numbers: the grid the bump snaps to.
      const engine::Vec3 corner = p.position - p.offset;
      // For the 1 x 2 footprint at angle 0, position (3.5, 0, 5) minus offset (0.5, 0, -1) gives
      // (3, 0, 6).
      EXPECT_FLOAT_EQ(corner.x, std::round(corner.x)) << what;
      EXPECT_FLOAT_EQ(corner.z, std::round(corner.z)) << what;
      // The centre of the covered cells, in world terms.
      const float centreX = (r.x0 + r.x1) / 2.0f;
      // Rows count against z, hence the subtraction: rows 4 and 5 of 10 have their middle at 10 -
      // 5 = 5.
      const float centreZ = rows - (r.y0 + r.y1) / 2.0f;
      EXPECT_FLOAT_EQ(p.position.x, centreX) << what;
      EXPECT_FLOAT_EQ(p.position.z, centreZ) << what;
    }
}

TEST(BoardCoordinates, RowZeroIsTheFarEdge) {
  // With 5 rows, the centre of row 0 is at z = 5 - 0.5 = 4.5 and that of row 4 at 0.5.
  expectNear(cellCentre({0, 0}, 5), {0.5f, 0, 4.5f}, "far corner");
  expectNear(cellCentre({2, 4}, 5), {2.5f, 0, 0.5f}, "near row");
  EXPECT_TRUE(liesAcross(90));
  EXPECT_TRUE(liesAcross(-270));
  EXPECT_FALSE(liesAcross(-180));
  expectNear(turnAboutVertical({0, 0, 1}, 90), {1, 0, 0}, "heading 90 faces +x");
}

}  // namespace
}  // namespace puzzle
