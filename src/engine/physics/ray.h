#pragma once
// A half line for queries: a start point and a unit direction.
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};
  Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
