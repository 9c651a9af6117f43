// Registers the park-mode, population and prop components so levels can use them.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/material.h"
#include "engine/graphics/particle_system.h"
#include "engine/registry/type_builder.h"
#include "engine/ui/graphic.h"
#include "story/action_trigger.h"
#include "story/destructable.h"
#include "story/drag_object.h"
#include "story/generate_colliders.h"
#include "story/item_spawner.h"
#include "story/lerp_this_transform.h"
#include "story/material_swap.h"
#include "story/population.h"
#include "story/spinners.h"

namespace story {

// Mirrors registerStoryTypes for the park and prop components, which calls it through its own
// forward declaration, so the name, namespace and parameter here have to stay in step with that
// declaration or the program no longer links.
void registerPropTypes(engine::Registry& registry) {
  using namespace Mowl;
  registry.component<ObjectsToSpawn>("ObjectsToSpawn")
      .field("Object1", &ObjectsToSpawn::Object1)
      .field("Object2", &ObjectsToSpawn::Object2)
      .field("Object3", &ObjectsToSpawn::Object3)
      .field("threeObjectivesLevel", &ObjectsToSpawn::threeObjectivesLevel);
  // spawnAreas is the one field here with a check of its own: a function that is handed the list
  // and answers with a list of messages, empty when there is nothing to say.
  registry.component<ItemSpawner>("ItemSpawner")
      .field("spawnAreas", &ItemSpawner::spawnAreas,
             std::function<std::vector<std::string>(const std::vector<engine::GameObject*>&)>(
                 [](const std::vector<engine::GameObject*>& areas) {
                   // The comparison is strict, so a count of exactly twice kAreasPerKind still
                   // gets the message: with 5 areas per kind, 10 areas are reported and 11 pass.
                   // The figures in the text are written out by hand, so a new kAreasPerKind means
                   // editing the message too.
                   return areas.size() > 2 * ItemSpawner::kAreasPerKind
                              ? std::vector<std::string>{}
                              : std::vector<std::string>{
                                    "a park level needs at least 11 spawn areas (15 with a "
                                    "third kind), got " +
                                    std::to_string(areas.size())};
                 }))
      .op("SpawnRandomly", &ItemSpawner::SpawnRandomly);
  // objectiveKey is registered with the bounds 0 and 3; the other fields carry none.
  registry.component<Destructable>("Destructable")
      .field("isDestructable", &Destructable::isDestructable)
      .field("normalMesh", &Destructable::normalMesh)
      .field("destroyedMesh", &Destructable::destroyedMesh)
      .field("PFX", &Destructable::PFX)
      .field("catCoin", &Destructable::catCoin)
      .field("destroyedClip", &Destructable::destroyedClip)
      .field("audiosos", &Destructable::audiosos)
      .field("powerBeamFx", &Destructable::powerBeamFx)
      .field("beamColor", &Destructable::beamColor)
      .field("objectiveKey", &Destructable::objectiveKey, 0, 3)
      .field("icon", &Destructable::icon)
      .op("OnItemDestroyed", &Destructable::OnItemDestroyed);

  registry.component<GenerateRandomNPC>("GenerateRandomNPC")
      .field("npcList", &GenerateRandomNPC::npcList);
  // The member rand is not registered, so a level cannot set it by name.
  registry.component<ActivatePumpkin>("ActivatePumpkin")
      .field("pumpkins", &ActivatePumpkin::pumpkins)
      .op("ActivateRandPumpkin", &ActivatePumpkin::ActivateRandPumpkin);
  // No bounds are needed on pose, because choosePose accepts whatever number is configured: 5
  // stays 5, while 0, -1 or 13 leads to a draw.
  registry.component<poses>("poses").field("pose", &poses::pose);
  registry.component<DestroyOnLoad>("DestroyOnLoad");
  registry.component<GenerateColliders>("GenerateColliders");

  registry.component<LerpThisTransform>("LerpThisTransform")
      .field("speed", &LerpThisTransform::speed, 0.0f, 1000.0f)
      .field("destination", &LerpThisTransform::destination)
      .op("LerpToTransform", &LerpThisTransform::LerpToTransform);
  registry.component<DragObject>("DragObject");
  // rotationleft counts down while the opening spin runs, so a level that sets it to 0 gets no
  // spin and only the drag.
  registry.component<rotateChar>("rotateChar")
      .field("rotSpeed", &rotateChar::rotSpeed)
      .field("mom", &rotateChar::mom)
      .field("rotationleft", &rotateChar::rotationleft)
      .field("rotationspeed", &rotateChar::rotationspeed);
  registry.component<rotate_glow>("rotate_glow").field("speed", &rotate_glow::speed);
  registry.data<MaterialPair>("MaterialPair")
      .field("from", &MaterialPair::from)
      .field("to", &MaterialPair::to);
  registry.component<MaterialSwap>("MaterialSwap").field("swaps", &MaterialSwap::swaps);
}

}  // namespace story
