#include "story/mowl_fx.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object/game_object.h"

namespace Mowl {

engine::Quat nlerp(const engine::Quat& from, const engine::Quat& to, float t) {
  const engine::Quat target = glm::dot(from, to) < 0 ? -to : to;
  return glm::normalize(from * (1 - t) + target * t);
}

void MowlFx::LerpToTransform(engine::Transform& destination) {
  startPos = transform().position();
  startRot = transform().localRotation;
  endPos = destination.position();
  endRot = destination.localRotation;
  fraction = 0;
}

void MowlFx::LerpToObject(engine::GameObject* destination) {
  if (destination) LerpToTransform(destination->transform());
}

void MowlFx::onFrame() {
  if (fraction >= 1) return;
  fraction += engine().time().deltaTime * speed;
  const float t = std::clamp(fraction, 0.0f, 1.0f);
  transform().setPosition(startPos + (endPos - startPos) * t);
  transform().localRotation = nlerp(startRot, endRot, t);
}

}  // namespace Mowl
