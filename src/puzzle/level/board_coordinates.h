#pragma once
// The board frame every Animal Jam piece shares: world x grows with the column, world z grows
// away from the viewer, and row y (row 0 at the far edge) maps to z = size.y - y. An element of
// footprint (w, h) at cell (X, Y) with angle A stands at (X, 0, size.y - Y) plus its half-extent
// offset (w/2, 0, -h/2) turned by A, plus a correction that keeps the turned footprint on the
// anchor cell: (1, 0, 0) for 90, (1, 0, -1) for 180, (0, 0, -1) for 270.
#include "engine/core/math.h"
#include "puzzle/level/level_data.h"

namespace puzzle {

// A heading in 0, 90, 180 or 270.
int normalizedAngle(int angle);
// A vector turned by `angle` degrees about the vertical axis (clockwise seen from above, so a
// heading of 90 faces +x). Exact for multiples of 90.
engine::Vec3 turnAboutVertical(const engine::Vec3& v, float angleDegrees);

struct BoardPlacement {
  engine::Vec3 position{0.0f};  // world centre of the footprint
  engine::Vec3 offset{0.0f};    // the turned half-extent offset
  float heading = 0;            // degrees about the vertical axis
};

BoardPlacement placeOnBoard(Int2 footprint, Int2 cell, int angle, int boardRows);

// The cells an element covers: columns [x0, x1) and rows [y0, y1).
struct CellRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  bool overlaps(const CellRect& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  bool operator==(const CellRect&) const = default;
};
CellRect footprintCells(Int2 footprint, Int2 cell, int angle);

// An animal lying across the board (angle not a multiple of 180) moves along world x.
inline bool liesAcross(int angle) { return normalizedAngle(angle) % 180 != 0; }

// World point of a cell's centre.
engine::Vec3 cellCentre(Int2 cell, int boardRows);

}  // namespace puzzle
