/*
 * Enters colliders into the physics world and takes them out as they turn active or inactive, and
 * reduces each one's fields and world scale to a ShapeSpec. Sizes use the absolute scale, so a
 * mirrored object gets the same extents as an unmirrored one. Round shapes cannot follow an uneven
 * scale, so they take the largest of the axes that affect their radius.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

namespace engine::physics {

namespace {

float largest(const Vec3& v) { return std::max({v.x, v.y, v.z}); }
// The largest of the two axes across `axis`.
float across(const Vec3& v, int axis) {
  if (axis == 0) return std::max(v.y, v.z);
  if (axis == 2) return std::max(v.x, v.y);
  return std::max(v.x, v.z);
}
// Falls back to Y, which keeps the result usable as an index into a Vec3.
int validAxis(int axis) { return axis >= 0 && axis <= 2 ? axis : 1; }

}  // namespace

// Covers a collider destroyed while it still has an entry, which would otherwise keep pointing at
// it.
Collider::~Collider() {
  if (world_ && entry_) world_->state().removeCollider(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once world_ is set, the physics state's answer is final, even when it is null; the hierarchy
  // walk below serves colliders that have not been activated.
  if (world_) {
    detail::BodyEntry* body = world_->state().bodyFor(*this);
    return body ? body->rigidbody : nullptr;
  }
  // Starts at the collider's own object, so the nearest active rigidbody wins.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& component : t->gameObject().components())
      if (auto* rigidbody = dynamic_cast<Rigidbody*>(component.get());
          rigidbody && rigidbody->isActiveAndEnabled())
        return rigidbody;
  return nullptr;
}

const std::string& Collider::tag() const { return gameObject().tag; }

int Collider::layer() const { return gameObject().layer; }

Vec3 Collider::worldCenter() const { return transform().transformPoint(center); }

void Collider::onActive() {
  world_ = &world(engine());
  world_->state().addCollider(*this);
}

void Collider::onInactive() {
  if (world_) world_->state().removeCollider(*this, true);
}

ShapeSpec BoxCollider::shapeSpec(const Vec3& worldScale) const {
  ShapeSpec spec;
  spec.kind = ShapeSpec::Kind::Box;
  // Size (2, 1, 1) at scale (-3, 1, 1) gives half extents (3, 0.5, 0.5).
  spec.halfExtents = glm::abs(size * worldScale) * 0.5f;
  return spec;
}

ShapeSpec SphereCollider::shapeSpec(const Vec3& worldScale) const {
  ShapeSpec spec;
  spec.kind = ShapeSpec::Kind::Sphere;
  spec.radius = std::abs(radius) * largest(glm::abs(worldScale));
  return spec;
}

ShapeSpec CapsuleCollider::shapeSpec(const Vec3& worldScale) const {
  const Vec3 scale = glm::abs(worldScale);
  ShapeSpec spec;
  spec.kind = ShapeSpec::Kind::Capsule;
  spec.axis = validAxis(direction);
  spec.radius = std::abs(radius) * across(scale, spec.axis);
  // Height includes the caps, so it cannot be less than two radii. Radius 0.5 and height 2 along Y
  // at scale (3, 1, 1) give radius 1.5 and height 3, which is a sphere.
  spec.height = std::max(std::abs(height) * scale[spec.axis], 2 * spec.radius);
  return spec;
}

void CapsuleCollider::onActive() {
  // Reported here, on activation, because shapeSpec applies the same fallback silently.
  if (validAxis(direction) != direction)
    logError("physics: CapsuleCollider on \"" + gameObject().path() + "\" has direction " +
             std::to_string(direction) + "; it must be 0 (X), 1 (Y) or 2 (Z), using 1");
  Collider::onActive();
}

ShapeSpec MeshCollider::shapeSpec(const Vec3& worldScale) const {
  const Vec3 scale = glm::abs(worldScale);
  ShapeSpec spec;
  switch (mesh) {
    case MeshShape::Box:
    // The rounding is ignored: it collides as a full box.
    case MeshShape::RoundedBox:
      spec.kind = ShapeSpec::Kind::Box;
      spec.halfExtents = scale * 0.5f;
      break;
    case MeshShape::Sphere:
      spec.kind = ShapeSpec::Kind::Sphere;
      spec.radius = 0.5f * largest(scale);
      break;
    case MeshShape::Capsule:  // diameter half its height, as the renderer draws it
      spec.kind = ShapeSpec::Kind::Capsule;
      spec.radius = 0.25f * across(scale, 1);
      spec.height = std::max(scale.y, 2 * spec.radius);
      break;
    case MeshShape::Cylinder:
      spec.kind = ShapeSpec::Kind::Cylinder;
      // The wider of X and Z serves for both, keeping the cross-section circular.
      spec.halfExtents = Vec3(across(scale, 1), scale.y, across(scale, 1)) * 0.5f;
      break;
    case MeshShape::Cone:
      spec.kind = ShapeSpec::Kind::Cone;
      spec.radius = 0.5f * across(scale, 1);
      // Full height, unlike the cylinder's half extents.
      spec.height = scale.y;
      break;
    case MeshShape::Plane: {
      // A plane has no thickness; a thin box just below it stands in.
      const float half = 0.005f;
      spec.kind = ShapeSpec::Kind::Box;
      spec.halfExtents = Vec3(scale.x * 0.5f, half, scale.z * 0.5f);
      // Lowered by half its thickness, so the box's top face lies exactly on the plane.
      spec.offset = Vec3(0, -half, 0);
      break;
    }
  }
  return spec;
}

}  // namespace engine::physics
