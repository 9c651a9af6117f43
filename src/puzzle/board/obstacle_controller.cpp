/*
 * Places an obstacle on the board, runs its repeating movement and tilts it when something hits
 * it. Init starts the Movement routine, which switches blockingCollider on and off, and isOpen and
 * openFor read their answers from that. Collide starts a separate Collision routine, with
 * IsTilting set until the tilt is over. Disable ends both.
 */
#include "puzzle/board/obstacle_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/shortcuts.h"
#include "puzzle/board/puzzle_layers.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/level/board_coordinates.h"

namespace puzzle {

using engine::Vec3;
namespace tween = engine::tween;

void ObstacleCollisionParticle::PlayTowards(float yaw) {
  if (changeRotation) transform().setEulerAngles({initialRotation.x, yaw, initialRotation.z});
  if (particle) particle->Play();
}

float ObstacleController::Heading() const {
  const Vec3 f = transform().forward();
  // Degrees from +z towards +x: facing +x gives 90, and facing -x gives -90, which becomes 270.
  float h = glm::degrees(std::atan2(f.x, f.z));
  if (h < 0) h += 360.0f;
  return h;
}

void ObstacleController::Init(const ObstacleData& data) {
  // Only the address is kept, so the data must outlive this obstacle. Missing element data counts
  // as one cell.
  Data = &data;
  const Level* level = LevelController::CurrentLevel();
  const BoardPlacement placement =
      placeOnBoard(data.element ? data.element->Size() : Int2{1, 1}, data.position, data.angle,
                   level ? level->size.y : 0);
  offset = placement.offset;
  transform().setEulerAngles({0, placement.heading, 0});
  transform().setPosition(placement.position);
  // An earlier loop must end first, or two would move the same part.
  stopRoutine(movement_);
  if (isMoving && !movementData.empty()) movement_ = startRoutine(Movement());
  IsTilting = false;
}

bool ObstacleController::isOpen() const { return blockingCollider && !blockingCollider->enabled(); }

double ObstacleController::openFor() const {
  // Zero while closed or if never opened. Consecutive open steps count as one opening, because
  // openedAt_ is set only on the change from closed to open.
  return isOpen() && openedAt_ >= 0 ? engine().time().time - openedAt_ : 0.0;
}

bool ObstacleController::animalInTheWay() const {
  if (!blockingCollider) return false;
  // The overlap test takes half sizes: a size of 2 at scale 1.5 is 3 wide, so 1.5.
  const Vec3 half = blockingCollider->size * blockingCollider->transform().lossyScale() * 0.5f;
  const auto found = engine::physics::world(engine()).overlapBox(
      blockingCollider->worldCenter(), half, blockingCollider->transform().rotation(),
      1 << kAnimalLayer, false);
  return !found.empty();
}

engine::Routine ObstacleController::Movement() {
  while (enabled()) {
    for (const MovementData& step : movementData) {
      // Before an open obstacle closes, it waits until no animal is in the collider's box, looking
      // every 0.1 s. Otherwise it would shut on one.
      if (blockingCollider && !blockingCollider->enabled() && step.isInteractable)
        while (animalInTheWay()) co_await engine::wait(0.1);
      if (movablePart)
        tween::moveLocal(*movablePart, step.position, step.duration).setEase(step.easeFunction);
      if (blockingCollider) {
        const bool wasOpen = !blockingCollider->enabled();
        blockingCollider->setEnabled(step.isInteractable);
        if (!step.isInteractable && !wasOpen) openedAt_ = engine().time().time;
      }
      // The minimum lets time pass even when every step has zero duration.
      co_await engine::wait(std::max(step.duration, 0.01f));
    }
  }
}

const char* ObstacleController::HitTrigger(Vec3 direction, float obstacleHeading) {
  const float hitYaw = direction.x > 0.5f    ? 90.0f
                       : direction.x < -0.5f ? 270.0f
                       : direction.z > 0.5f  ? 0.0f
                                             : 180.0f;
  // Only the hit's yaw relative to the obstacle counts. A hit along its heading leaves (0, 0, -1),
  // which picks the 180 degrees trigger, and one against it picks the plain trigger.
  const Vec3 local = turnAboutVertical({0, 0, -1}, hitYaw - obstacleHeading);
  if (std::abs(local.z) >= std::abs(local.x))
    return local.z > 0 ? "Collided Trigger" : "Collided 180 Degrees Trigger";
  return local.x < 0 ? "Collided 90 Degrees Trigger" : "Collided 270 Degrees Trigger";
}

void ObstacleController::Collide(Vec3 direction) {
  IsTilting = true;
  // Rounding can give 360, for example from 359.7, and the remainder turns that into 0 so the
  // comparisons below hold.
  const int heading = static_cast<int>(std::lround(Heading())) % 360;
  const float a = (heading == 90 || heading == 270) ? 1.0f : -1.0f;
  const float b = (heading == 180 || heading == 0) ? 1.0f : -1.0f;
  const float hitYaw = direction.x > 0.5f    ? 90.0f
                       : direction.x < -0.5f ? 270.0f
                       : direction.z > 0.5f  ? 0.0f
                                             : 180.0f;
  if (collisionAnimation) collisionAnimation->SetTrigger(HitTrigger(direction, Heading()));
  if (collisionParticle) collisionParticle->PlayTowards(hitYaw);
  startRoutine(Collision(direction.z * a, direction.x * b));
}

engine::Routine ObstacleController::Collision(float xRotation, float zRotation) {
  if (!collidablePart) {
    IsTilting = false;
    co_return;
  }
  // The pose to return to is read at the start, so begin a new tilt only once IsTilting is false,
  // or a tilted pose becomes the resting one.
  const engine::Quat rest = collidablePart->localRotation;
  if (GameConfigurations* configurations = GameController::Configurations())
    for (const CollisionData& step : configurations->collisionData) {
      const Vec3 target =
          turnAboutVertical({xRotation, 0, zRotation}, Heading() + 180.0f) * step.offset;
      engine::debugLog("Tilt target (" + std::to_string(target.x) + ", " +
                       std::to_string(target.y) + ", " + std::to_string(target.z) + ")");
      tween::rotateLocal(*collidablePart, target, step.duration).setEase(step.easeFunction);
      co_await engine::wait(step.duration);
    }
  collidablePart->localRotation = rest;
  IsTilting = false;
}

void ObstacleController::Disable() {
  // Stopped routines can't clear the flag themselves, and a tween runs on without its routine, so
  // both are dealt with here.
  IsTilting = false;
  stopAllRoutines();
  if (movablePart) tween::killTarget(movablePart->gameObject());
}

}  // namespace puzzle
