#pragma once
// GameConfigurations: the mode's tuning asset. `collisionData` are the steps of the tilt a bumped
// animal or obstacle makes: each eases to `offset` degrees of tilt over `duration` seconds.
#include <vector>

#include "engine/registry/value.h"
#include "engine/tween/ease.h"

namespace puzzle {

struct CollisionData {
  engine::tween::Ease easeFunction = engine::tween::Ease::OutQuad;
  float duration = 0.1f;
  float offset = 0;
};

class GameConfigurations : public engine::Asset {
 public:
  std::vector<CollisionData> collisionData;
};

}  // namespace puzzle
