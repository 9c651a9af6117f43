#pragma once
// Bullet, for the physics sources only (never included from a public header). Its headers are
// not clean under -Wpedantic in every version.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include "engine/core/math.h"

namespace engine::physics::detail {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& position, const Quat& rotation) {
  return btTransform(toBt(rotation), toBt(position));
}

}  // namespace engine::physics::detail
