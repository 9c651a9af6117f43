#pragma once
// A loose ball joint between the Rigidbody of this object and another body: their pivots stay
// together at `anchor`, and they may swing apart up to `swingLimit` degrees from the pose they
// were joined in and twist up to `twistLimit` about `axis`. Made at the physics step after both
// bodies are in the world, from the pose they have then; gone while either is out of it.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine::physics {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct JointEntry;
struct WorldState;
}  // namespace detail

class Joint : public Component {
 public:
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0.0f};             // the pivot, in this object's local space
  Vec3 axis{0.0f, 1.0f, 0.0f};   // the twist axis, in this object's local space
  float swingLimit = 45.0f;      // degrees
  float twistLimit = 20.0f;      // degrees
  bool enableCollision = false;  // whether the two joined bodies still collide

  // Whether the joint holds the two bodies now.
  bool isJoined() const;

  void onActive() override;
  void onInactive() override;

 private:
  friend struct detail::WorldState;
  PhysicsWorld* world_ = nullptr;
  detail::JointEntry* entry_ = nullptr;
};

}  // namespace engine::physics
