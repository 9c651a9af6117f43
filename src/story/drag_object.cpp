/*
 * Turns pointer events into moves of the object: a press records its depth and grab offset, a drag
 * projects the pointer at that depth and adds the offset, and release or deactivation ends in one
 * shared step. dragged_ ties these together: a press sets it only when there is a main camera, and
 * dragging and letting go do nothing without it.
 */
#include "story/drag_object.h"

#include "engine/object/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/view/camera.h"

namespace Mowl {

engine::Vec3 DragObject::pointerWorld(const engine::Camera& camera, engine::Vec2 screen) const {
  return camera.screenToWorldPoint(engine::Vec3(screen, mZCoord));
}

void DragObject::onPointerDown(const engine::ui::PointerEventData& event) {
  const engine::Camera* camera = engine::Camera::main(engine());
  if (!camera) return;
  mZCoord = camera->worldToScreenPoint(transform().position()).z;
  // mZCoord must be set first, because pointerWorld projects at that depth. An object at x = 2
  // pressed at world x = 1.5 keeps an offset of 0.5, so it does not jump to the pointer.
  mOffset = transform().position() - pointerWorld(*camera, event.position);
  dragged_ = true;
  if (auto* body = gameObject().getComponent<engine::physics::Rigidbody>()) {
    wasKinematic_ = body->isKinematic;
    body->isKinematic = true;
  }
}

void DragObject::onDrag(const engine::ui::PointerEventData& event) {
  const engine::Camera* camera = engine::Camera::main(engine());
  if (!dragged_ || !camera) return;
  transform().setPosition(pointerWorld(*camera, event.position) + mOffset);
}

void DragObject::onPointerUp(const engine::ui::PointerEventData&) { letGo(); }

void DragObject::onInactive() { letGo(); }

void DragObject::letGo() {
  // Release and deactivation can both arrive for one drag; the second finds dragged_ false and
  // leaves the body alone.
  if (!dragged_) return;
  dragged_ = false;
  if (auto* body = gameObject().getComponent<engine::physics::Rigidbody>()) {
    body->isKinematic = wasKinematic_;
    body->wakeUp();
  }
}

}  // namespace Mowl
