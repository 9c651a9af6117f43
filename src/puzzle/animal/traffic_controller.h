#pragma once
// TrafficController: keeps two walking animals from running through each other on the shared
// road. When two come closer than `nearDistanceThreshold`, the one farther from the exit stops
// and gets its speed back 4 s (real time) later. It looks at every physics step, where the
// animals' speeds change, so it holds them the same way at any frame rate.
#include <set>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace puzzle {

class MovableController;

class TrafficController : public engine::Component {
 public:
  float nearDistanceThreshold = 2.0f;
  std::vector<engine::Ref<MovableController>> movables;
  std::set<const MovableController*> known;
  float distance1 = 0;
  float distance2 = 0;
  float temp = 0;

  void onActive() override;
  void onPhysicsStep() override;
};

}  // namespace puzzle
