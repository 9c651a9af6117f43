/*
 * Adds up frame times until they pass the limit drawn on the first frame, then acts once;
 * released_ makes later frames return at once.
 */
#include "story/rag_doll.h"

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/physics/ragdoll.h"

namespace Mowl {

void RagDoll::onFirstFrame() { time = engine().random().range(1.0f, 4.0f); }

void RagDoll::onFrame() {
  if (released_) return;
  counter += engine().time().deltaTime;
  // A counter exactly equal to time waits one more frame.
  if (counter <= time) return;
  released_ = true;
  if (auto* ragdoll = gameObject().getComponent<engine::physics::Ragdoll>()) {
    ragdoll->Release();
    return;
  }
  if (auto* animator = gameObject().getComponent<engine::Animator>()) animator->setEnabled(false);
}

}  // namespace Mowl
