/*
 * Filters contacts by tag, so that a collider with a different tag raises neither the enter nor
 * exit event.
 */
#include "story/trigger_event.h"

#include "engine/physics/collider.h"

namespace Mowl {

void TriggerEvent::onTriggerEnter(engine::physics::Collider& other) {
  if (other.compareTag(triggerTag)) EnterEvent.invoke();
}

void TriggerEvent::onTriggerExit(engine::physics::Collider& other) {
  if (other.compareTag(triggerTag)) ExitEvent.invoke();
}

}  // namespace Mowl
