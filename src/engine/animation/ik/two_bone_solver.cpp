#include "engine/animation/ik/two_bone_solver.h"

#include <algorithm>
#include <cmath>

#include "engine/object/transform.h"

namespace engine {

namespace {
constexpr float kTiny = 1e-6f;

bool tiny(const Vec3& v) { return glm::dot(v, v) < kTiny * kTiny; }

float angleBetween(const Vec3& a, const Vec3& b) {
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// The angle opposite side `opposite` of a triangle with the other sides `near1`, `near2`.
float cosineRule(float near1, float near2, float opposite) {
  return std::acos(std::clamp(
      (near1 * near1 + near2 * near2 - opposite * opposite) / (2 * near1 * near2), -1.0f, 1.0f));
}

// Turns `bone` in world space by `delta` about its own position (its children follow).
void turn(Transform& bone, const Quat& delta) {
  bone.setRotation(glm::normalize(delta * bone.rotation()));
}

// The shortest turn taking direction `from` onto `to`.
Quat turnBetween(const Vec3& from, const Vec3& to) {
  const Vec3 a = glm::normalize(from);
  const Vec3 b = glm::normalize(to);
  const float cosine = glm::dot(a, b);
  if (cosine > 1 - kTiny) return Quat(1, 0, 0, 0);
  if (cosine < -1 + kTiny) {
    Vec3 axis = glm::cross(a, Vec3(1, 0, 0));
    if (tiny(axis)) axis = glm::cross(a, Vec3(0, 1, 0));
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  return glm::angleAxis(std::acos(cosine), glm::normalize(glm::cross(a, b)));
}

// `v` without its part along the unit vector `axis`.
Vec3 across(const Vec3& v, const Vec3& axis) { return v - axis * glm::dot(v, axis); }
}  // namespace

void solveTwoBone(Transform& upper, Transform& middle, Transform& end, const Vec3& target,
                  const Vec3& bendHint) {
  const Vec3 a = upper.position();
  const Vec3 b = middle.position();
  const Vec3 c = end.position();
  const float upperLength = glm::length(b - a);
  const float lowerLength = glm::length(c - b);
  if (upperLength < kTiny || lowerLength < kTiny || tiny(target - a)) return;

  // Bend the middle joint until the end is as far from the root as the target (a hair short
  // of straight, so the bending plane never flips). Turning about (a-b)x(c-b) opens the joint;
  // a straight limb takes the axis it would have if already bent towards the hint.
  Vec3 axis = glm::cross(a - b, c - b);
  if (tiny(axis)) axis = glm::cross(c - a, bendHint);
  if (tiny(axis)) axis = glm::cross(c - a, Vec3(0, 0, 1));
  if (tiny(axis)) axis = glm::cross(c - a, Vec3(1, 0, 0));
  const float reach =
      std::clamp(glm::length(target - a), std::abs(upperLength - lowerLength) + 1e-4f,
                 upperLength + lowerLength - 1e-4f);
  const float opening = cosineRule(upperLength, lowerLength, reach) - angleBetween(a - b, c - b);
  turn(middle, glm::angleAxis(opening, glm::normalize(axis)));

  // Swing the limb onto the target.
  turn(upper, turnBetween(end.position() - a, target - a));

  // Turn it about the root-to-target line until the middle joint faces the hint.
  const Vec3 line = glm::normalize(target - a);
  const Vec3 joint = across(middle.position() - a, line);
  const Vec3 wanted = across(bendHint, line);
  if (tiny(joint) || tiny(wanted)) return;
  const float sine = glm::dot(glm::cross(glm::normalize(joint), glm::normalize(wanted)), line);
  const float cosine = glm::dot(glm::normalize(joint), glm::normalize(wanted));
  turn(upper, glm::angleAxis(std::atan2(sine, cosine), line));
}

}  // namespace engine
