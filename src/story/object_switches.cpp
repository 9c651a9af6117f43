/*
 * Turns an object's activation into timed switches and scene events. EnableObjectAfterDelay queues
 * a switch for each listed object that has a delay, Disable_Obj queues one for its own object, and
 * the event components raise their events straight from the lifecycle hooks, holding back the
 * deactivation event when the component or its object is queued for destruction.
 */
#include "story/object_switches.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/object/game_object.h"

namespace Mowl {

namespace {
// A scene being unloaded switches its objects off too; that is no mission's business, and the
// objects the events would reach are going away with it.
bool beingDestroyed(const engine::Component& component) {
  return component.isDestroyQueued() || component.gameObject().isDestroyQueued();
}
}  // namespace

void EnableObjectAfterDelay::onActive() {
  // An object in both lists, enabled at 2 and disabled at 5, is switched on for 3 s.
  schedule(EnableObjects, EnableTime, "EnableTime", true);
  schedule(DisableObjects, DisableTime, "DisableTime", false);
}

void EnableObjectAfterDelay::schedule(const std::vector<engine::Ref<engine::GameObject>>& objects,
                                      const std::vector<float>& times, const char* timesName,
                                      bool active) {
  for (const auto& listed : objects) {
    engine::GameObject* object = listed.get();
    if (!object) continue;
    // Duplicates share the delay of their first position: for A, B, A with times 1, 2, 3 both
    // entries for A fire at 1 s and the 3 goes unused.
    const size_t first = static_cast<size_t>(
        std::find_if(objects.begin(), objects.end(),
                     [object](const auto& other) { return other.get() == object; }) -
        objects.begin());
    if (first >= times.size()) {
      engine::logError("\"" + gameObject().path() + "\" EnableObjectAfterDelay: " + timesName +
                       " has no delay at " + std::to_string(first) + " for \"" + object->path() +
                       "\"; it is not switched");
      continue;
    }
    // The switch runs after the delay, when the object may be gone, so it keeps a Ref and tests it
    // instead of holding the bare pointer.
    engine::Ref<engine::GameObject> target(object);
    invoke(
        times[first],
        [target, active] {
          if (target) target->setActive(active);
        },
        engine::TimeKind::Real);
  }
}

void Disable_Obj::onActive() {
  invoke(wait, [this] { gameObject().setActive(false); });
}

void Enable_Disable_Objects::onActive() { ActivatedEvent.invoke(); }

void Enable_Disable_Objects::onInactive() {
  if (!beingDestroyed(*this)) DeactivatedEvent.invoke();
}

void CustomEventTriggers::onCreated() { CreatedEvent.invoke(); }
void CustomEventTriggers::onFirstFrame() { FirstFrameEvent.invoke(); }
void CustomEventTriggers::onActive() { ActivatedEvent.invoke(); }

void CustomEventTriggers::onInactive() {
  if (!beingDestroyed(*this)) DeactivatedEvent.invoke();
}

}  // namespace Mowl
