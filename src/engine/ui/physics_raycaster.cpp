/*
 * Finds the world object under a screen point by casting a ray from the camera on the same object.
 * It registers with the event system while active and withdraws when it goes inactive.
 */
#include "engine/ui/physics_raycaster.h"

#include "engine/object/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/event_system.h"
#include "engine/view/camera.h"

namespace engine::ui {

GameObject* PhysicsRaycaster::worldHit(Vec2 screenPoint) {
  const Camera* camera = gameObject().getComponent<Camera>();
  // Without a usable camera there is no ray, so the press hits nothing.
  if (!camera || !camera->isActiveAndEnabled()) return nullptr;
  physics::RaycastHit hit;
  // Triggers are volumes the player walks into, not things a finger touches.
  if (!physics::world(engine()).raycast(camera->screenPointToRay(screenPoint), hit, maxDistance,
                                        eventMask, false))
    return nullptr;
  return hit.gameObject;
}

void PhysicsRaycaster::onActive() { engine().system<EventSystem>().setWorldRaycaster(this); }

// The event system is looked up and checked for null here, so nothing happens when there is none.
void PhysicsRaycaster::onInactive() {
  if (auto* events = engine().findSystem<EventSystem>()) events->clearWorldRaycaster(this);
}

}  // namespace engine::ui
