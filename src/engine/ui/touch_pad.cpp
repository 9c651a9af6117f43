/*
 * Collects drag movement in canvas units until takeDelta hands it over and empties the store.
 */
#include "engine/ui/touch_pad.h"

#include "engine/ui/layout.h"

namespace engine::ui {

Vec2 TouchPad::takeDelta() {
  const Vec2 delta = pending_;
  pending_ = Vec2(0.0f);
  return delta;
}

void TouchPad::onDrag(const PointerEventData& event) {
  // A press that began while the pad was not interactable adds nothing.
  if (!held_ || !isInteractable()) return;
  // The floor avoids dividing by zero when an object is scaled to 0.
  const Vec2 pixelsPerUnit = glm::max(screenScale(gameObject()), Vec2(1e-6f));
  pending_ += Vec2(event.delta.x, -event.delta.y) / pixelsPerUnit;
}

void TouchPad::onInactive() {
  held_ = false;
  // Movement not yet taken must not turn up after the pad is active again.
  pending_ = Vec2(0.0f);
}

}  // namespace engine::ui
