#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/world_state.h"

namespace engine::physics {

namespace {

using detail::ColliderEntry;
using detail::Entry;
using detail::WorldState;

const btVector3 kUp(0, 1, 0);

// Whether the capsule collides with this Bullet object at all.
bool blocks(const WorldState& state, const ColliderEntry& self, const btCollisionObject* object) {
  const Entry* entry = detail::entryOf(object);
  if (!entry || !entry->pairs || entry->trigger) return false;
  if (entry == &self || entry->group == &self) return false;
  return state.layersCollide(self.layer, entry->layer);
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(const WorldState& world, const ColliderEntry& capsule, const btVector3& along)
      : state(world), self(capsule), direction(along) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(state, self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorld) override {
    btVector3 n = normalInWorld ? result.m_hitNormalLocal
                                : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                      result.m_hitNormalLocal;
    if (!n.fuzzyZero()) n.normalize();
    // A surface we slide along or move away from does not stop us.
    if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
    if (result.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = result.m_hitFraction;
      normal = n;
      point = result.m_hitPointLocal;  // world space for sweeps
    }
    return result.m_hitFraction;
  }
  const WorldState& state;
  const ColliderEntry& self;
  btVector3 direction;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
  GroundRay(const WorldState& world, const ColliderEntry& capsule, const btVector3& from,
            const btVector3& to)
      : ClosestRayResultCallback(from, to), state(world), self(capsule) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(state, self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  const WorldState& state;
  const ColliderEntry& self;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const WorldState& world, const ColliderEntry& capsule)
      : state(world), self(capsule) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(state, self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float distance = point.getDistance();
    if (distance >= -depth) return 0;
    depth = -distance;
    // Bullet's normal points from the second object toward the first.
    const bool capsuleFirst = wrap0->getCollisionObject() == self.object.get();
    push = capsuleFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    return 0;
  }
  const WorldState& state;
  const ColliderEntry& self;
  float depth = 0;
  btVector3 push{0, 0, 0};
};

struct Sweep {
  bool hit = false;
  float distance = 0;  // how far the capsule may go, the skin kept
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};  // where it touched
};

// How far past an edge's contact the ray looks for the top of a step.
constexpr float kEdgeProbeInset = 0.02f;
constexpr float kEdgeProbeReach = 0.05f;

}  // namespace

ShapeSpec CharacterController::shapeSpec(const Vec3& worldScale) const {
  const Vec3 scale = glm::abs(worldScale);
  ShapeSpec spec;
  spec.kind = ShapeSpec::Kind::Capsule;
  spec.axis = 1;
  spec.radius = std::abs(radius) * std::max(scale.x, scale.z);
  spec.height = std::max(std::abs(height) * scale.y, 2 * spec.radius);
  return spec;
}

CollisionFlags CharacterController::Move(const Vec3& motion) {
  flags_ = CollisionFlags::None;
  const float frameTime = engine().time().deltaTime;
  if (!world_ || !entry_) {
    transform().translate(motion);
    velocity_ = frameTime > 0 ? motion / frameTime : Vec3(0.0f);
    return flags_;
  }
  WorldState& state = world_->state();
  state.sync();
  ColliderEntry& self = *entry_;
  if (!self.object) return flags_;
  auto& shape = static_cast<btConvexShape&>(*self.shape);
  const float skin = std::max(skinWidth, 1e-4f);
  const float minGroundDot = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));

  const btVector3 start = detail::toBt(state.shapePose(self).position);
  btVector3 position = start;
  auto placeAt = [&](const btVector3& at) {
    self.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
  };
  auto sweep = [&](const btVector3& delta) {
    Sweep out;
    const float length = delta.length();
    out.distance = length;
    if (length < 1e-7f) return out;
    SweepCallback callback(state, self, delta / length);
    const btTransform from(btQuaternion::getIdentity(), position);
    const btTransform to(btQuaternion::getIdentity(), position + delta);
    state.world->convexSweepTest(&shape, from, to, callback);
    if (!callback.hasHit()) return out;
    out.hit = true;
    out.distance = std::max(0.0f, callback.m_closestHitFraction * length - skin);
    out.normal = callback.normal;
    out.point = callback.point;
    return out;
  };
  // A step's edge is rounded, so while the capsule is less than part way over it the contact
  // reads as too steep to stand on. An edge met ahead while walking, no higher than a step, is a
  // step when walkable ground lies just past the contact; a steep slope has none.
  const float startFeet = start.y() - 0.5f * self.spec.height;
  auto stepEdgeAhead = [&](const Sweep& hit, const btVector3& travel) {
    if (hit.point.y() - startFeet > std::max(stepOffset, 0.0f)) return false;
    btVector3 ahead = hit.point - position;
    ahead -= kUp * ahead.dot(kUp);
    if (ahead.dot(travel) <= 0) return false;
    btVector3 inward = -(hit.normal - kUp * hit.normal.dot(kUp));
    if (inward.length2() < 1e-8f) return false;
    inward.normalize();
    const btVector3 from = hit.point + inward * kEdgeProbeInset + kUp * kEdgeProbeReach;
    const btVector3 to = from - kUp * (2 * kEdgeProbeReach);
    GroundRay ray(state, self, from, to);
    state.world->rayTest(from, to, ray);
    return ray.hasHit() && ray.m_hitNormalWorld.normalized().dot(kUp) >= minGroundDot;
  };

  // Out of anything we were left inside (a body pushed into us, a collider appeared).
  for (int i = 0; i < 4; ++i) {
    placeAt(position);
    PenetrationCallback callback(state, self);
    state.world->contactTest(self.object.get(), callback);
    if (callback.depth < 1e-4f) break;
    position += callback.push * (callback.depth + 0.5f * skin);
  }

  const btVector3 move = detail::toBt(motion);
  const float vertical = move.dot(kUp);
  const btVector3 horizontal = move - kUp * vertical;
  const bool walking = horizontal.length2() > 1e-12f;

  // Up: the jump, and the step height when walking (the walk then passes over low steps).
  const float stepUp = walking && vertical <= 0 ? std::max(stepOffset, 0.0f) : 0.0f;
  float rise = stepUp + std::max(vertical, 0.0f);
  float stepped = 0;
  if (rise > 0) {
    const Sweep up = sweep(kUp * rise);
    if (up.hit && vertical > 0) flags_ = flags_ | CollisionFlags::Above;
    rise = up.distance;
    stepped = std::min(stepUp, rise);
    position += kUp * rise;
  }

  // Across: slide along what we meet; walls (too steep to walk) are met as upright planes.
  btVector3 remaining = horizontal;
  for (int i = 0; i < 4 && remaining.length2() > 1e-12f; ++i) {
    const Sweep across = sweep(remaining);
    const float length = remaining.length();
    const btVector3 direction = remaining / length;
    position += direction * across.distance;
    if (!across.hit) break;
    btVector3 n = across.normal;
    if (n.dot(kUp) < minGroundDot) {
      flags_ = flags_ | CollisionFlags::Sides;
      n -= kUp * n.dot(kUp);
      if (n.length2() < 1e-8f) break;
      n.normalize();
    }
    remaining = direction * (length - across.distance);
    remaining -= n * remaining.dot(n);
  }

  // Down: back off the step, then the fall; steep ground is slid down, not stood on.
  btVector3 drop = -kUp * (stepped + std::max(-vertical, 0.0f));
  for (int i = 0; i < 3 && drop.length2() > 1e-12f; ++i) {
    const Sweep down = sweep(drop);
    const float length = drop.length();
    const btVector3 direction = drop / length;
    position += direction * down.distance;
    if (!down.hit) break;
    if (down.normal.dot(kUp) >= minGroundDot || (walking && stepEdgeAhead(down, horizontal))) {
      flags_ = flags_ | CollisionFlags::Below;
      break;
    }
    flags_ = flags_ | CollisionFlags::Sides;
    drop = direction * (length - down.distance);
    drop -= down.normal * drop.dot(down.normal);
  }

  const Vec3 moved = detail::fromBt(position - start);
  transform().setPosition(transform().position() + moved);
  velocity_ = frameTime > 0 ? moved / frameTime : Vec3(0.0f);
  // Bullet's copy was moved about while probing: place it for real.
  self.pose = detail::Pose{Vec3(std::nanf("")), Quat(1, 0, 0, 0)};
  state.placeObject(self, state.shapePose(self));
  return flags_;
}

}  // namespace engine::physics
