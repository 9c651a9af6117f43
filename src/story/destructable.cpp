/*
 * Registers its icon with the HUD under `objectiveKey` on the first frame, then reports under the
 * same key when broken, so the key must be set before that frame.
 */
#include "story/destructable.h"

#include "engine/audio/audio_source.h"
#include "engine/graphics/particle_system.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "story/ui_manager.h"

namespace Mowl {

namespace {

void show(engine::GameObject* object, bool shown) {
  if (object) object->setActive(shown);
}

}  // namespace

void Destructable::onFirstFrame() {
  if (powerBeamFx) powerBeamFx->startColor = beamColor;
  if (UI_Manager* hud = UI_Manager::Instance())
    hud->UpdateParkModeObjectivesIcon(icon, objectiveKey);
}

void Destructable::OnItemDestroyed() {
  if (isDestructable) {
    show(normalMesh, false);
    show(destroyedMesh, true);
  }
  // From here on nothing depends on `isDestructable`: an object that keeps its normal look still
  // gives its coin and effect and counts as an objective.
  show(catCoin, true);
  show(PFX, true);
  if (audiosos && destroyedClip) audiosos->PlayOneShot(destroyedClip);
  // The beam points at what is left to break.
  if (powerBeamFx) powerBeamFx->Stop();
  if (auto* box = gameObject().getComponent<engine::physics::BoxCollider>()) box->setEnabled(false);
  if (UI_Manager* hud = UI_Manager::Instance()) hud->UpdateParkModeObjectives(objectiveKey);
}

}  // namespace Mowl
