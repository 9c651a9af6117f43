/*
 * Turns a piece's footprint, cell and angle into a world placement, and that placement back into
 * the cells it covers. footprintCells calls placeOnBoard and rounds its result, so world position
 * and covered cells come from one formula and cannot drift apart. Angles may be negative;
 * normalizedAngle folds them before a case is chosen.
 */
#include "puzzle/level/board_coordinates.h"

#include <cmath>

namespace puzzle {

// The remainder of a negative number is negative in C++, hence the added turn: -90 gives -90 + 360
// = 270.
int normalizedAngle(int angle) { return ((angle % 360) + 360) % 360; }

engine::Vec3 turnAboutVertical(const engine::Vec3& v, float angleDegrees) {
  float c = 0, s = 0;
  const float rounded = std::round(angleDegrees);
  // Quarter turns take whole sines and cosines: std::cos of 90 degrees in radians is not quite 0
  // and would leave a small error in the positions.
  if (rounded == angleDegrees && static_cast<int>(rounded) % 90 == 0) {
    switch (normalizedAngle(static_cast<int>(rounded))) {
      case 0:
        c = 1;
        break;
      case 90:
        s = 1;
        break;
      case 180:
        c = -1;
        break;
      default:
        s = -1;
        break;
    }
  } else {
    const float r = glm::radians(angleDegrees);
    c = std::cos(r);
    s = std::sin(r);
  }
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

BoardPlacement placeOnBoard(Int2 footprint, Int2 cell, int angle, int boardRows) {
  BoardPlacement out;
  out.heading = static_cast<float>(angle);
  const engine::Vec3 half(footprint.x * 0.5f, 0.0f, -footprint.y * 0.5f);
  out.offset = turnAboutVertical(half, static_cast<float>(angle));
  engine::Vec3 correction(0.0f);
  switch (normalizedAngle(angle)) {
    case 90:
      correction = {1, 0, 0};
      break;
    case 180:
      correction = {1, 0, -1};
      break;
    case 270:
      correction = {0, 0, -1};
      break;
    default:
      break;
  }
  out.position =
      engine::Vec3(static_cast<float>(cell.x), 0.0f, static_cast<float>(boardRows - cell.y)) +
      out.offset + correction;
  return out;
}

CellRect footprintCells(Int2 footprint, Int2 cell, int angle) {
  // Independent of the board height: place on a board of 0 rows and read rows as -z.
  const BoardPlacement p = placeOnBoard(footprint, cell, angle, 0);
  const bool across = liesAcross(angle);
  const float extentX = static_cast<float>(across ? footprint.y : footprint.x);
  const float extentZ = static_cast<float>(across ? footprint.x : footprint.y);
  CellRect r;
  // Footprint (1, 2) at cell (3, 4) with angle 90 has its centre at x = 3, z = -4.5 and lies 2
  // wide, so x0 = 3 - 1 = 2 and y0 = 4.5 - 0.5 = 4: columns 2..3, row 4.
  r.x0 = static_cast<int>(std::lround(p.position.x - extentX / 2));
  r.x1 = r.x0 + static_cast<int>(extentX);
  r.y0 = static_cast<int>(std::lround(-p.position.z - extentZ / 2));
  r.y1 = r.y0 + static_cast<int>(extentZ);
  return r;
}

engine::Vec3 cellCentre(Int2 cell, int boardRows) {
  return {cell.x + 0.5f, 0.0f, static_cast<float>(boardRows - cell.y) - 0.5f};
}

}  // namespace puzzle
