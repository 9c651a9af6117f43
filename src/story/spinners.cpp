/*
 * Turns transforms in small steps through turnLocal, which normalises each result so rounding
 * errors do not build up.
 */
#include "story/spinners.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/object/transform.h"

namespace Mowl {

void turnLocal(engine::Transform& transform, const engine::Vec3& axis, float degrees) {
  transform.localRotation =
      glm::normalize(transform.localRotation * glm::angleAxis(glm::radians(degrees), axis));
}

void rotateChar::onFrame() {
  if (!mom || rotationleft <= 0) return;
  // With rotationspeed 10 this is 140 degrees per second, so a 360-degree spin takes about 2.6 s.
  const float step = rotationspeed * engine().time().deltaTime * 14;
  if (rotationleft > step) {
    turnLocal(*mom, {0, 1, 0}, step);
    rotationleft -= step;
  } else {
    turnLocal(*mom, {0, 1, 0}, rotationleft);
    rotationleft = 0;
  }
}

void rotateChar::onDrag(const engine::ui::PointerEventData& event) {
  if (!mom) return;
  const float axis = event.delta.x / kPixelsPerAxisUnit;
  // Dragging 10 pixels right at rotSpeed 20 turns by 20 * 0.017453292 * -35, about -12.2 degrees.
  turnLocal(*mom, {0, 1, 0}, axis * rotSpeed * 0.017453292f * -35.0f);
}

void rotate_glow::onFrame() {
  const engine::Time& time = engine().time();
  const float delta = time.timeScale >= 1 ? time.deltaTime : time.unscaledDeltaTime;
  turnLocal(transform(), {0, 0, 1}, speed * delta);
}

}  // namespace Mowl
