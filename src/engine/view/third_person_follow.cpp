#include "engine/view/third_person_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

float yawOf(const Vec3& direction) {
  if (std::abs(direction.x) < 1e-6f && std::abs(direction.z) < 1e-6f) return 0;
  return glm::degrees(std::atan2(direction.x, direction.z));
}

Quat orbitRotation(float yawDegrees, float pitchDegrees) {
  return glm::angleAxis(glm::radians(yawDegrees), Vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(pitchDegrees), Vec3(1, 0, 0));
}

void ThirdPersonFollow::Look(float yawDegrees, float pitchDegrees) {
  yaw = std::remainder(yaw + yawDegrees, 360.0f);
  pitch = std::clamp(pitch + pitchDegrees, minPitch, maxPitch);
}

void ThirdPersonFollow::SnapBehind() { snap_ = true; }

void ThirdPersonFollow::updateCamera(float deltaTime) {
  GameObject* followed = target.get();
  if (!followed) return;
  if (snap_) yaw = yawOf(followed->transform().forward());
  pitch = std::clamp(pitch, minPitch, maxPitch);
  const Quat rotation = orbitRotation(yaw, pitch);
  const Vec3 back = rotation * Vec3(0, 0, -1);
  const Vec3 pivot = followed->transform().position();

  float free = std::max(distance, 0.0f);
  physics::RaycastHit hit;
  if (free > 0 && physics::world(engine()).sphereCast(pivot, collisionRadius, back, free, hit,
                                                      collisionMask, false, ignore.get()))
    free = hit.distance;
  free = std::max(free, std::min(minDistance, distance));
  // In at once (never inside a wall), out gently when the way clears.
  if (snap_ || current_ < 0 || free <= current_)
    current_ = free;
  else
    current_ = std::min(free, current_ + recoverSpeed * std::max(deltaTime, 0.0f));
  snap_ = false;

  transform().setPosition(pivot + back * current_);
  transform().setRotation(rotation);
}

}  // namespace engine
