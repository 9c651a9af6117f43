#pragma once
// The glide MowlFx and LerpThisTransform share: a world position and a local rotation moved
// from where the object is to a target's over 1 / speed seconds of game time. A glider is any
// component with the fields speed, startPos, endPos, startRot, endRot and fraction.
#include <algorithm>

#include "engine/core/math.h"
#include "engine/object/transform.h"

namespace Mowl {

// Normalized linear interpolation of rotations, along the shorter way.
engine::Quat nlerp(const engine::Quat& from, const engine::Quat& to, float t);

// Remembers the start and the end; a glide midway restarts from the current pose.
template <class Glider>
void startGlide(Glider& glider, const engine::Transform& self, const engine::Transform& target) {
  glider.startPos = self.position();
  glider.startRot = self.localRotation;
  glider.endPos = target.position();
  glider.endRot = target.localRotation;
  glider.fraction = 0;
}

// One frame's step: the first frame already moves. Idle once the fraction reaches 1.
template <class Glider>
void stepGlide(Glider& glider, engine::Transform& self, float deltaTime) {
  if (glider.fraction >= 1) return;
  glider.fraction += deltaTime * glider.speed;
  const float t = std::clamp(glider.fraction, 0.0f, 1.0f);
  self.setPosition(glider.startPos + (glider.endPos - glider.startPos) * t);
  self.localRotation = nlerp(glider.startRot, glider.endRot, t);
}

}  // namespace Mowl
