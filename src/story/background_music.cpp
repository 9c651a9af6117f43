/*
 * Decides in onCreated which music object lives on: the one that claims the registry slot is kept
 * through scene loads, and a later one passes its sound on and destroys itself.
 */
#include "story/background_music.h"

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"

namespace Mowl {

using Registered = engine::Singleton<BackgroundMusic>;

BackgroundMusic* BackgroundMusic::instance() {
  BackgroundMusic* live = Registered::get();
  // A survivor that is already leaving counts as none, so no clip is handed to it.
  return live && !Registered::leaving(*live) ? live : nullptr;
}

void BackgroundMusic::onCreated() {
  if (Registered::claim(*this)) {
    engine().dontDestroyOnLoad(&gameObject());
    return;
  }
  if (BackgroundMusic* survivor = instance()) handOverTo(*survivor);
  engine().destroy(&gameObject());
}

void BackgroundMusic::handOverTo(BackgroundMusic& survivor) {
  auto* mine = gameObject().getComponent<engine::AudioSource>();
  auto* theirs = survivor.gameObject().getComponent<engine::AudioSource>();
  if (mine) {
    // Not a note of the copy is heard, even when its source started on its own.
    mine->Stop();
    mine->setEnabled(false);
  }
  if (!mine || !theirs) return;
  theirs->volume = mine->volume;
  // When the survivor is already playing this clip it takes only the volume, so the music runs on
  // instead of starting over.
  if (theirs->clip != mine->clip || !theirs->isPlaying()) {
    theirs->clip = mine->clip;
    theirs->Play();
  }
}

void BackgroundMusic::onDestroyed() { Registered::clear(*this); }

}  // namespace Mowl
