#pragma once
// What a component implements to receive pointer events from the UI event system.
//
// The hit object is the top-most raycast-target Graphic under the pointer; events go to the
// first object from it upwards that has an active, enabled handler component (for drags: one
// whose handlesDrag() is true), to every such component on that object.
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0.0f};       // screen pixels, origin top-left
  Vec2 pressPosition{0.0f};  // where the pointer went down
  Vec2 delta{0.0f};          // movement since the last event of this pointer
  bool dragging = false;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEventData&) {}
  // Sent to the object that got the down, wherever the pointer is now.
  virtual void onPointerUp(const PointerEventData&) {}
  // Sent after the up when the pointer is released over the object that got the down.
  virtual void onPointerClick(const PointerEventData&) {}

  // Drags go to handlers that want them. A drag that starts on another handler than the one
  // that got the down cancels the press: that one gets its up and no click.
  virtual bool handlesDrag() const { return false; }
  virtual void onBeginDrag(const PointerEventData&) {}
  virtual void onDrag(const PointerEventData&) {}
  virtual void onEndDrag(const PointerEventData&) {}

  // A control under which the world takes presses first: a world object with a handler behind
  // it gets the pointer (a look pad over the whole screen still lets props be dragged).
  virtual bool yieldsToWorld() const { return false; }
};

// Casts the pointer into the world behind the UI (PhysicsRaycaster, on a camera): the object
// hit at a screen point, or null.
class WorldRaycaster {
 public:
  virtual ~WorldRaycaster() = default;
  virtual GameObject* worldHit(Vec2 screenPoint) = 0;
};

}  // namespace engine::ui
