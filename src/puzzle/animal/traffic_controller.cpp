/*
 * Compares moving animals pair by pair on physics steps and, when two are too close, zeroes the
 * speed of one and schedules its return. The list it walks is filled on activation, and entries
 * are tested before use because an animal may be gone by then. Zero speed also marks an animal as
 * held, so it starts no second hold.
 */
#include "puzzle/animal/traffic_controller.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/flow/level_controller.h"

namespace puzzle {

void TrafficController::onActive() {
  // Activation can happen more than once; the set lets in just the animals that are not listed
  // yet.
  for (MovableController* movable : engine().findAll<MovableController>())
    if (known.insert(movable).second) movables.emplace_back(movable);
}

void TrafficController::onPhysicsStep() {
  EnvironmentController* environment = LevelController::Environment();
  if (!environment || !environment->rightRoadEndPoint) return;
  const engine::Vec3 end = environment->rightRoadEndPoint->position();
  for (auto& refA : movables) {
    MovableController* a = refA.get();
    if (!a || !a->isMoving || !a->gameObject().activeInHierarchy()) continue;
    for (auto& refB : movables) {
      MovableController* b = refB.get();
      if (!b || b == a || !b->isMoving || !b->gameObject().activeInHierarchy()) continue;
      if (a->speed == 0 || b->speed == 0 || a->IsWaitingForOtherCarToPass ||
          b->IsWaitingForOtherCarToPass)
        break;
      if (glm::distance(a->Position(), b->Position()) >= nearDistanceThreshold) continue;
      engine::debugLog("Objects are near each other!");
      distance1 = glm::distance(a->Position(), end);
      distance2 = glm::distance(b->Position(), end);
      // With 9 units left for a and 7 for b, a is held and b walks on; on a tie b is held.
      MovableController* held = distance1 > distance2 ? a : b;
      temp = held->speed;
      held->speed = 0;
      engine::Ref<MovableController> heldRef = held;
      invoke(
          4.0,
          [this, heldRef] {
            if (heldRef) heldRef->speed = temp;
          },
          engine::TimeKind::Real);
      if (held == a) break;
    }
  }
}

}  // namespace puzzle
