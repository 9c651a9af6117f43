#pragma once
// The math types every engine and game file shares.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline Quat quatFromEuler(const Vec3& degrees) { return Quat(glm::radians(degrees)); }
inline Vec3 eulerFromQuat(const Quat& q) { return glm::degrees(glm::eulerAngles(q)); }

}  // namespace engine
