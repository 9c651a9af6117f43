#pragma once
// A prop the player drags with a finger: pressed through the camera's world raycaster (the
// object needs a collider), it follows the pointer in the plane parallel to the screen at the
// depth it was pressed at, keeping the offset it was grabbed by. A body of its own stops being
// pushed by physics while held and falls again when let go.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class Camera;
}

namespace Mowl {

class DragObject : public engine::Component, public engine::ui::PointerHandler {
 public:
  engine::Vec3 mOffset{0.0f};
  float mZCoord = 0;  // the object's depth in front of the camera at the press

  bool isDragged() const { return dragged_; }

  void onPointerDown(const engine::ui::PointerEventData& event) override;
  bool handlesDrag() const override { return true; }
  void onDrag(const engine::ui::PointerEventData& event) override;
  void onPointerUp(const engine::ui::PointerEventData& event) override;
  void onInactive() override;

 private:
  engine::Vec3 pointerWorld(const engine::Camera& camera, engine::Vec2 screen) const;
  void letGo();
  bool dragged_ = false;
  bool wasKinematic_ = false;
};

}  // namespace Mowl
