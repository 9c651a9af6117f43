#pragma once
// Colliders: the shapes objects collide and trigger with. A collider without a Rigidbody on its
// object or a parent is static: it stays where its Transform is (moving the Transform moves it,
// synced every step). Colliders below a Rigidbody move with it as one body; trigger colliders
// only report overlaps (ContactHandler) and never push anything.
//
// Shapes follow the object's world scale (boxes per axis, round shapes by the largest axis).
#include <string>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine::physics {

class CharacterController;
class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderEntry;
struct WorldState;
}  // namespace detail

// A collider's shape in world units (scale applied), around its centre.
struct ShapeSpec {
  enum class Kind { Box, Sphere, Capsule, Cylinder, Cone };
  Kind kind = Kind::Box;
  Vec3 halfExtents{0.5f};  // box, cylinder (the axis half-length and the radius across it)
  float radius = 0.5f;     // sphere, capsule, cone
  float height = 0;        // capsule and cone, end to end
  int axis = 1;            // capsule, cylinder, cone: 0 = X, 1 = Y, 2 = Z
  Vec3 offset{0.0f};       // from the collider's centre, in the object's rotated frame
  bool operator==(const ShapeSpec&) const = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  Vec3 center{0.0f};  // in the object's local space
  bool isTrigger = false;

  // The body this collider moves with: the nearest running Rigidbody on the object or a parent.
  virtual Rigidbody* attachedRigidbody() const;
  const std::string& tag() const;
  bool compareTag(const std::string& other) const { return tag() == other; }
  int layer() const;
  Vec3 worldCenter() const;
  virtual ShapeSpec shapeSpec(const Vec3& worldScale) const = 0;

  void onActive() override;
  void onInactive() override;

 private:
  friend struct detail::WorldState;
  friend class CharacterController;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderEntry* entry_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  ShapeSpec shapeSpec(const Vec3& worldScale) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeSpec shapeSpec(const Vec3& worldScale) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // the long axis: 0 = X, 1 = Y, 2 = Z
  ShapeSpec shapeSpec(const Vec3& worldScale) const override;
  void onActive() override;
};

// The built-in primitives (the unit shapes the renderer draws, each filling -0.5..0.5).
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, RoundedBox };

// Collides with a convex stand-in for a built-in primitive: the box for boxes and rounded boxes,
// the exact round shape for spheres, capsules, cylinders and cones, and a thin box under a plane.
class MeshCollider : public Collider {
 public:
  MeshShape mesh = MeshShape::Box;
  bool convex = true;  // every stand-in is convex; kept so scene data can say so
  ShapeSpec shapeSpec(const Vec3& worldScale) const override;
};

}  // namespace engine::physics
