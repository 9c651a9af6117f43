/*
 * Plays clips through the AudioSource on its own object, which Init looks up. An instance that
 * loses the session claim in onCreated is destroyed on its first frame, before it would subscribe
 * Init.
 */
#include "story/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "story/game_manager.h"
#include "story/session_singleton.h"

namespace Mowl {

AudioManager* AudioManager::Instance() { return sessionInstance<AudioManager>("AudioManager"); }

void AudioManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void AudioManager::onFirstFrame() {
  if (duplicate_) {
    engine().destroy(&gameObject());
    return;
  }
  onInitBehaviour(*this, &AudioManager::Init);
}

void AudioManager::Init() {
  audiosos = gameObject().getComponent<engine::AudioSource>();
  if (!audiosos)
    engine::debugLog("Mowl.AudioManager on \"" + gameObject().path() + "\" has no AudioSource");
}

void AudioManager::PlayClip(engine::AudioClip* clip) {
  // A clip asked for before Init has found a source is logged and dropped, not kept for later.
  if (!audiosos) {
    engine::debugLog("Mowl.AudioManager: no sound before the session has settled");
    return;
  }
  audiosos->PlayOneShot(clip);
}

}  // namespace Mowl
