/*
 * Copies local rotations from a pose tree onto same-named objects of this hand, saving each in the
 * memo first so the IkPass can undo them next frame.
 */
#include "engine/animation/ik/hand_poser.h"

#include "engine/animation/ik/human_bones.h"
#include "engine/animation/ik/ik_pass.h"
#include "engine/engine.h"

namespace engine {

void HandPoser::pose() {
  if (GameObject* source = poseRoot.get()) copyBelow(source->transform());
}

void HandPoser::copyBelow(Transform& from) {
  for (Transform* posed : from.children()) {
    // The hand itself is skipped, so its solved rotation stays.
    if (Transform* finger = findNamed(gameObject(), posed->gameObject().name);
        finger && finger != &transform()) {
      memo_.remember(*finger);
      finger->localRotation = posed->localRotation;
    }
    copyBelow(*posed);
  }
}

void HandPoser::onActive() { engine().system<IkPass>().add(*this); }

void HandPoser::onInactive() {
  restorePose();
  if (auto* pass = engine().findSystem<IkPass>()) pass->remove(*this);
}

}  // namespace engine
