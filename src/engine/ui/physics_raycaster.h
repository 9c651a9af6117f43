#pragma once
// On a camera: casts presses the UI lets through into the physics world, so a world object's
// pointer handlers (a draggable prop) get the pointer's down, drags and up like a control.
//   {"type": "PhysicsRaycaster", "eventMask": -5}
#include "engine/object/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

class PhysicsRaycaster : public Component, public WorldRaycaster {
 public:
  int eventMask = ~(1 << 2);  // layers whose colliders take the pointer (not "Ignore Raycast")
  float maxDistance = 100.0f;

  GameObject* worldHit(Vec2 screenPoint) override;
  void onActive() override;
  void onInactive() override;
};

}  // namespace engine::ui
