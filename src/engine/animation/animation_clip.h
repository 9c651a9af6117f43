#pragma once
// Keyframed motion of an object's parts: each curve moves one property (local position,
// rotation in degrees, or scale) of a child found by path, between keys of (time, x, y, z).
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/registry/value.h"

namespace engine {

class Transform;

struct AnimationCurve {
  std::string path;                   // child of the animated object; "" for the object itself
  std::string property = "rotation";  // "position" | "rotation" | "scale"
  std::vector<Vec4> keys;             // (time, x, y, z), times ascending
  Vec3 sample(float time) const;
};

class AnimationClip : public Asset {
 public:
  float length = 1.0f;
  bool loop = true;
  std::vector<AnimationCurve> curves;
};

}  // namespace engine
