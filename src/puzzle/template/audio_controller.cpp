/*
 * Plays named sounds through a pool of audio sources, one per pitch, and loops music on a separate
 * source that onCreated makes under this object. PlaySound finds the sound, records the call and
 * takes a source from voiceFor; Vibrate only records. Until onCreated has run there is no music
 * source: PlayMusic does nothing, and SetMusicVolume just keeps the volume for later.
 */
#include "puzzle/template/audio_controller.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"

namespace puzzle {

AudioController* AudioController::Instance() { return engine::Singleton<AudioController>::find(); }

void AudioController::onCreated() {
  engine::Singleton<AudioController>::set(*this);
  auto* music = engine().createObject("Music", &transform());
  musicSource_ = music->addComponent<engine::AudioSource>();
  musicSource_->group = engine::AudioGroup::Music;
  musicSource_->loop = true;
}

void AudioController::onDestroyed() { engine::Singleton<AudioController>::clear(*this); }

engine::AudioSource* AudioController::voiceFor(float pitch) {
  // A source per pitch in use, so overlapping sounds keep their own pitch.
  for (auto& voice : voices_)
    if (voice && voice->pitch == pitch) return voice.get();
  // Dead references go first, so they do not count towards the 16 and front() below is a live
  // source.
  std::erase_if(voices_, [](const engine::Ref<engine::AudioSource>& v) { return !v; });
  // With 16 voices held, a 17th pitch retunes the first voice instead of adding another.
  if (voices_.size() >= 16) {
    voices_.front()->pitch = pitch;
    return voices_.front().get();
  }
  auto* object = engine().createObject("Voice", &transform());
  auto* source = object->addComponent<engine::AudioSource>();
  source->pitch = pitch;
  voices_.emplace_back(source);
  return source;
}

bool AudioController::PlaySound(const std::string& name, float volume, float pitch) {
  for (const auto& sound : sounds) {
    if (sound.name != name) continue;
    // Recorded before the clip is checked, so a named sound without a clip still counts as played.
    played_.push_back({name, volume, pitch, engine().time().time});
    if (!sound.clip) return true;
    engine::AudioSource* source = voiceFor(pitch);
    source->volume = volume;
    source->PlayOneShot(sound.clip);
    return true;
  }
  engine::debugLog("AudioController: no sound named \"" + name + "\"");
  return false;
}

void AudioController::Vibrate(float seconds) {
  vibrations_.push_back({seconds, engine().time().time});
}

void AudioController::PlayMusic() {
  if (!musicSource_ || !music) return;
  musicSource_->clip = music;
  musicSource_->volume = musicVolume;
  musicSource_->Play();
}

void AudioController::SetMusicVolume(float volume) {
  musicVolume = volume;
  if (musicSource_) musicSource_->volume = volume;
}

bool AudioController::musicPlaying() const { return musicSource_ && musicSource_->isPlaying(); }

}  // namespace puzzle
