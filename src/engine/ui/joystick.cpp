/*
 * Turns a held pointer into a clamped handle offset: down and drag events go through follow(),
 * which stores it for value(), and release() resets it.
 */
#include "engine/ui/joystick.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Vec2 Joystick::value() const {
  if (!held_ || !(range > 0)) return Vec2(0.0f);
  const Vec2 v = offset_ / range;
  // With range 100 and dead zone 0.1, an offset of 9 units reads as rest, while (30, 40) gives
  // (0.3, 0.4).
  return glm::length(v) < deadZone ? Vec2(0.0f) : v;
}

void Joystick::follow(Vec2 screenPoint) {
  const Rect box = screenRect(gameObject());
  // The floor keeps a scale of zero from causing a division by zero.
  const Vec2 pixelsPerUnit = glm::max(screenScale(gameObject()), Vec2(1e-6f));
  Vec2 offset = (screenPoint - box.center()) / pixelsPerUnit;
  offset.y = -offset.y;  // screen y runs down
  const float reach = std::max(range, 0.0f);
  // Shortens the offset to the range but keeps its direction.
  if (const float length = glm::length(offset); length > reach)
    offset = length > 0 ? offset * (reach / length) : Vec2(0.0f);
  offset_ = offset;
  if (RectTransform* knob = handle.get()) knob->anchoredPosition = offset_;
}

void Joystick::release() {
  held_ = false;
  offset_ = Vec2(0.0f);
  if (RectTransform* knob = handle.get()) knob->anchoredPosition = Vec2(0.0f);
}

void Joystick::onPointerDown(const PointerEventData& event) {
  if (!isInteractable()) return;
  held_ = true;
  follow(event.position);
}

void Joystick::onDrag(const PointerEventData& event) {
  if (held_) follow(event.position);
}

void Joystick::onPointerUp(const PointerEventData&) { release(); }

}  // namespace engine::ui
