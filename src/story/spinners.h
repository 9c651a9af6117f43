#pragma once
// Things that turn on their own: the character preview's turntable (one opening spin, then a
// finger drag turns it) and a glow that spins at the same rate whether the game runs or not.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class Transform;
}

namespace Mowl {

class rotateChar : public engine::Component, public engine::ui::PointerHandler {
 public:
  // Screen pixels a pointer moves for one unit of the horizontal pointer axis.
  static constexpr float kPixelsPerAxisUnit = 10.0f;
  float rotSpeed = 20;  // drag sensitivity
  engine::Transform* mom = nullptr;
  float rotationleft = 360;  // degrees of the opening spin still to turn
  float rotationspeed = 10;

  void onFrame() override;
  bool handlesDrag() const override { return true; }
  void onDrag(const engine::ui::PointerEventData& event) override;
};

class rotate_glow : public engine::Component {
 public:
  float speed = 0;  // degrees per second about the local z axis

  void onFrame() override;
};

// Turns a transform about its own axis by `degrees`.
void turnLocal(engine::Transform& transform, const engine::Vec3& axis, float degrees);

}  // namespace Mowl
