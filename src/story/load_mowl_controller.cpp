/*
 * Prepares a story scene on creation: the session scene is added beside this one, not in its
 * place, and the tagged menu music is muted.
 */
#include "story/load_mowl_controller.h"

#include "ads/trovix.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"

namespace Mowl {

void LoadMowlController::onCreated() {
  engine().loadSceneInBackground("MowlController", engine::LoadMode::Additive);
  BGM();
  if (Enviornment) Enviornment->setActive(true);
}

void LoadMowlController::BGM() {
  if (Testing) return;
  // A missing tagged object or audio source just leaves nothing to mute.
  if (engine::GameObject* music = engine().findWithTag("BGM"))
    if (auto* source = music->getComponent<engine::AudioSource>()) source->volume = 0;
}

void LoadMowlController::ShowInterstitial() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.ShowInterestitial("Gameplay", nullptr); });
}

void LoadMowlController::_LoadScene(std::string str) { engine().loadScene(str); }

}  // namespace Mowl
