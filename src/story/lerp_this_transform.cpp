/*
 * Records both poses on request and moves the object a step each frame; `fraction` links the two,
 * reset to 0 by a start and idle from 1 on.
 */
#include "story/lerp_this_transform.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"

namespace Mowl {

void LerpThisTransform::LerpToTransform() {
  if (!destination) {
    engine::debugLog(gameObject().path() + ": LerpThisTransform has no destination");
    return;
  }
  // The destination's pose is copied here, so moving it later does not bend a glide under way.
  startGlide(*this, transform(), destination->transform());
}

// At speed 0.5 a frame of 0.1 s adds 0.05 to the fraction, so the glide takes 2 s.
void LerpThisTransform::onFrame() { stepGlide(*this, transform(), engine().time().deltaTime); }

}  // namespace Mowl
