#pragma once
// What the physics world tells components about touching and overlapping colliders.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::physics {

class Collider;
class Rigidbody;

struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};     // from the other collider toward this one
  float separation = 0;  // negative while the two overlap
};

// One touching pair, as seen from the side receiving the callback.
struct Contact {
  Collider* thisCollider = nullptr;
  Collider* other = nullptr;         // never null
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other collider's body; null for static colliders
  Vec3 point{0.0f};                  // the first contact point
  Vec3 normal{0.0f};                 // from the other collider toward this one
  // The other side's velocity minus this side's, at the contact, from before the step that
  // produced the contact (so a landing reports the impact speed). Positive along `normal` while
  // the two are closing in.
  Vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> points;
};

// Implemented by components (alongside Component) that want to hear about contacts and trigger
// overlaps. Called during the frame's physics step, after the simulation, for every running
// component on a collider's object and on the object of the Rigidbody the collider belongs to.
// An object that is switched off or destroyed gets no further calls; the colliders it was
// touching or overlapping get their exit call at once.
class ContactHandler {
 public:
  virtual ~ContactHandler() = default;
  virtual void onContactEnter(const Contact& /*contact*/) {}
  virtual void onContactStay(const Contact& /*contact*/) {}
  virtual void onContactExit(const Contact& /*contact*/) {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine::physics
