/*
 * Brings the engine's own types into the global registry in one call. GameObject gains its
 * SetActive operation first, then each subsystem's register function receives the same registry in
 * turn.
 */
#include "engine/engine_types.h"

#include "engine/object/game_object.h"
#include "engine/registry/type_builder.h"

namespace engine {

void registerUiTypes(Registry& registry);
void registerPhysicsTypes(Registry& registry);
void registerAnimationTypes(Registry& registry);
void registerIkTypes(Registry& registry);
void registerGraphicsTypes(Registry& registry);
void registerAudioTypes(Registry& registry);
void registerTimelineTypes(Registry& registry);

void registerEngineTypes() {
  // The flag is raised before any registering, so a repeated or nested call returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  Registry& registry = Registry::global();
  // The lookup result is dereferenced straight away, so GameObject must already be registered.
  auto& object = const_cast<TypeInfo&>(*registry.find("GameObject"));
  TypeBuilder<GameObject>(object).opFn<bool>(
      "SetActive", [](GameObject& o, bool active) { o.setActive(active); });
  registerUiTypes(registry);
  registerPhysicsTypes(registry);
  registerAnimationTypes(registry);
  registerIkTypes(registry);
  registerGraphicsTypes(registry);
  registerAudioTypes(registry);
  registerTimelineTypes(registry);
}

}  // namespace engine
