/*
 * Turns yaw, pitch and the target's position into a camera pose. Physics queries shorten the
 * distance back from the target, and a higher pitch is tried when too little is left. The lift and
 * the distance carry over between updates, so both change at a limited speed unless a snap is
 * pending. The distance finally used also decides whether the followed body is hidden.
 */
#include "engine/view/third_person_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

float yawOf(const Vec3& direction) {
  // A vertical direction has no heading, so it counts as 0. With x as the first argument +Z gives
  // 0 and +X gives 90.
  if (std::abs(direction.x) < 1e-6f && std::abs(direction.z) < 1e-6f) return 0;
  return glm::degrees(std::atan2(direction.x, direction.z));
}

// Pitch turns first, then yaw about the world's up axis, so the view never rolls. Yaw 0 and pitch
// 25 turn (0, 0, -1) into about (0, 0.42, -0.91): behind and above.
Quat orbitRotation(float yawDegrees, float pitchDegrees) {
  return glm::angleAxis(glm::radians(yawDegrees), Vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(pitchDegrees), Vec3(1, 0, 0));
}

void ThirdPersonFollow::Look(float yawDegrees, float pitchDegrees) {
  // Wraps into -180..180: 170 + 20 becomes -170.
  yaw = std::remainder(yaw + yawDegrees, 360.0f);
  pitch = std::clamp(pitch + pitchDegrees, minPitch, maxPitch);
}

void ThirdPersonFollow::SnapBehind() { snap_ = true; }

float ThirdPersonFollow::room(const Vec3& pivot, const Vec3& back) {
  float free = std::max(distance, 0.0f);
  physics::PhysicsWorld& world = physics::world(engine());
  physics::RaycastHit hit;
  if (free > 0 &&
      world.sphereCast(pivot, collisionRadius, back, free, hit, collisionMask, false, ignore.get()))
    free = hit.distance;
  // The sphere passes through what it already touches at the target (a wall the player leans
  // on); the line of sight itself must still not cross it.
  for (const physics::RaycastHit& along :
       world.raycastAll(pivot, back, free, collisionMask, false)) {
    if (const GameObject* own = ignore.get();
        own &&
        (along.gameObject == own || along.gameObject->transform().isChildOf(own->transform())))
      continue;
    // The ray is only as long as the sphere's result, so a hit can only shorten it. The first hit
    // kept ends the loop, which counts on the nearest coming first.
    free = std::max(along.distance - collisionRadius, 0.0f);
    break;
  }
  return std::max(free, std::min(minDistance, distance));
}

void ThirdPersonFollow::updateCamera(float deltaTime) {
  GameObject* followed = target.get();
  if (!followed) return;
  if (snap_) yaw = yawOf(followed->transform().forward());
  pitch = std::clamp(pitch, minPitch, maxPitch);
  const Vec3 pivot = followed->transform().position();
  auto backAt = [&](float degrees) { return orbitRotation(yaw, degrees) * Vec3(0, 0, -1); };

  // Squeezed against something behind, the camera rises to look over the target: the lowest of
  // a few steps up to maxPitch that gives room enough, else the one with the most room.
  float wantedLift = 0;
  float free = room(pivot, backAt(pitch));
  if (free < liftBelow) {
    float best = free;
    for (int i = 1; i <= kLiftSteps; ++i) {
      // With pitch 25 and maxPitch 70 the lifts tried are 11.25, 22.5, 33.75 and 45 degrees.
      const float step = (maxPitch - pitch) * static_cast<float>(i) / kLiftSteps;
      const float more = room(pivot, backAt(pitch + step));
      if (more > best + 0.05f) {
        best = more;
        wantedLift = step;
      }
      if (more >= liftBelow) break;
    }
    if (best < hideBelow && squeezedMaxPitch > maxPitch) {
      const float step = squeezedMaxPitch - pitch;
      if (room(pivot, backAt(pitch + step)) > best + 0.05f) wantedLift = step;
    }
  }
  const float turn = liftSpeed * std::max(deltaTime, 0.0f);
  // At 120 degrees per second a frame of 1/60 s moves the lift by 2 degrees at most.
  lift_ = snap_ ? wantedLift : std::clamp(wantedLift, lift_ - turn, lift_ + turn);
  const float shown = std::min(pitch + lift_, std::max(maxPitch, squeezedMaxPitch));
  // The room was measured at the unlifted pitch; the eased angle needs its own measurement.
  if (lift_ != 0) free = room(pivot, backAt(shown));
  // The cap is at least hideBelow, so it cannot itself cause the body to be hidden.
  if (shown > maxPitch) free = std::min(free, std::max(squeezedDistance, hideBelow));

  // In at once (never inside a wall), out gently when the way clears.
  if (snap_ || current_ < 0 || free <= current_)
    current_ = free;
  else
    current_ = std::min(free, current_ + recoverSpeed * std::max(deltaTime, 0.0f));
  snap_ = false;

  transform().setPosition(pivot + backAt(shown) * current_);
  transform().setRotation(orbitRotation(yaw, shown));
  if (current_ < hideBelow)
    hideBody();
  else
    showBody();
}

void ThirdPersonFollow::hideBody() {
  GameObject* body = hideWhenClose.get();
  if (!body || !hidden_.empty()) return;
  for (MeshRenderer* renderer : body->getComponentsInChildren<MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    renderer->setEnabled(false);
    hidden_.emplace_back(renderer);
  }
}

void ThirdPersonFollow::showBody() {
  for (Ref<Component>& ref : hidden_)
    if (Component* renderer = ref.get()) renderer->setEnabled(true);
  hidden_.clear();
}

}  // namespace engine
