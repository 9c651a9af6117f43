/*
 * Glides the player to a pose: the LerpTo calls start it and onFrame steps it.
 */
#include "story/mowl_fx.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"

namespace Mowl {

engine::Quat nlerp(const engine::Quat& from, const engine::Quat& to, float t) {
  // q and -q are the same rotation, so a negative dot flips the target to blend the shorter way
  // round.
  const engine::Quat target = glm::dot(from, to) < 0 ? -to : to;
  return glm::normalize(from * (1 - t) + target * t);
}

void MowlFx::LerpToTransform(engine::Transform& destination) {
  startGlide(*this, transform(), destination);
}

void MowlFx::LerpToObject(engine::GameObject* destination) {
  if (destination) LerpToTransform(destination->transform());
}

void MowlFx::onFrame() { stepGlide(*this, transform(), engine().time().deltaTime); }

}  // namespace Mowl
