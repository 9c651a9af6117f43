#pragma once
// The walking capsule: it moves only when told (Move), collides and slides along what it meets,
// walks up steps no higher than stepOffset and slopes no steeper than slopeLimit. It is not
// simulated: gravity and jumps are the caller's (add them to the motion), so each controller
// decides its own fall speed, jump height and air control. The capsule stands upright whatever
// the object's rotation; dynamic bodies bump into it as into a wall, and it sets off triggers.
#include "engine/physics/collider.h"

namespace engine::physics {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;       // end to end, caps included
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;  // the gap kept to what the capsule touches

  // Moves by `motion` (world units, this frame), stopping at and sliding along solid colliders.
  CollisionFlags Move(const Vec3& motion);
  // Touched ground during the last Move.
  bool isGrounded() const { return hasFlag(flags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  // How fast the last Move went, per second of the frame's time.
  Vec3 velocity() const { return velocity_; }

  Rigidbody* attachedRigidbody() const override { return nullptr; }
  ShapeSpec shapeSpec(const Vec3& worldScale) const override;

 private:
  CollisionFlags flags_ = CollisionFlags::None;
  Vec3 velocity_{0.0f};
};

}  // namespace engine::physics
