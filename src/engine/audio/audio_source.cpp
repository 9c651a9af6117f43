/*
 * Turns component calls into voices of the AudioMixer, which holds the position; the source itself
 * keeps only its settings and the paused flag. The main clip has at most one voice per source,
 * because Play() stops the old one before starting another.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mixer.h"
#include "engine/object/game_object.h"

namespace engine {

void AudioSource::Play() {
  paused_ = false;
  AudioMixer& mixer = engine().system<AudioMixer>();
  // Stopped even when nothing can start below, so Play() without a clip or on an inactive source
  // just ends the old sound.
  mixer.stop(*this, false);
  if (clip && isActiveAndEnabled()) mixer.play(*this, *clip, false);
}

void AudioSource::Stop() {
  paused_ = false;
  if (auto* mixer = engine().findSystem<AudioMixer>()) mixer->stop(*this, false);
}

void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClip* shot) {
  if (!shot || !isActiveAndEnabled()) return;
  engine().system<AudioMixer>().play(*this, *shot, true);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  auto* mixer = engine().findSystem<AudioMixer>();
  return mixer && mixer->mainVoice(*this) != nullptr;
}

float AudioSource::playbackTime() const {
  auto* mixer = engine().findSystem<AudioMixer>();
  const AudioVoice* voice = mixer ? mixer->mainVoice(*this) : nullptr;
  return voice ? static_cast<float>(voice->position) : 0.0f;
}

void AudioSource::onActive() {
  if (playOnAwake && clip) Play();
}

void AudioSource::onInactive() {
  // Unlike Stop(), this also cuts one-shots, and it leaves the paused flag as it was.
  if (auto* mixer = engine().findSystem<AudioMixer>()) mixer->stop(*this, true);
}

void AudioSource::onDestroyed() { onInactive(); }

}  // namespace engine
