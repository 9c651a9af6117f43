/*
 * Keeps one list of voices and moves their positions by one of two routes. Until mix() is first
 * called, frame() advances them by frame time; from then on mix() advances them as it writes
 * samples. Ended voices are erased in frame() on both routes, while mix() only passes over them,
 * so frame() has to keep running for the list to shrink.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"

namespace engine {

void AudioMixer::play(AudioSource& source, AudioClip& clip, bool oneShot, float volume) {
  AudioVoice voice;
  voice.source = &source;
  voice.clip = &clip;
  voice.oneShot = oneShot;
  // The loop flag is copied here, so changing source.loop later affects the next play, not this
  // voice. One-shots ignore it: a looping one would never reach its end, and AudioSource::Stop()
  // leaves one-shots alone.
  voice.loop = !oneShot && source.loop;
  voice.volume = volume;
  voices_.push_back(voice);
  history_.push_back(clip.name);
}

void AudioMixer::stop(AudioSource& source, bool oneShotsToo) {
  std::erase_if(voices_, [&](const AudioVoice& v) {
    return v.source.get() == &source && (oneShotsToo || !v.oneShot);
  });
}

// The result points into voices_, so it must not be held across play(), stop() or frame(), which
// can move or erase elements.
const AudioVoice* AudioMixer::mainVoice(const AudioSource& source) const {
  for (const AudioVoice& v : voices_)
    if (v.source.get() == &source && !v.oneShot) return &v;
  return nullptr;
}

float AudioMixer::effectiveVolume(const AudioVoice& voice) const {
  const AudioSource* source = voice.source.get();
  if (!source || source->mute) return 0;
  const float group = source->group == AudioGroup::Music ? musicVolume : effectsVolume;
  // Volumes multiply: a voice at 1, a source at 0.5, music at 0.4 and master at 0.5 give 0.1. A
  // negative product becomes silence instead of an inverted wave.
  return std::max(0.0f, voice.volume * source->volume * group * masterVolume);
}

std::vector<AudioVoice> AudioMixer::voices() const { return voices_; }

bool AudioMixer::isPlaying(const std::string& clipName) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const AudioVoice& v) {
    return v.clip && v.clip->name == clipName && v.source && !v.source->isPaused();
  });
}

void AudioMixer::advance(AudioVoice& voice, double seconds) const {
  const AudioSource* source = voice.source.get();
  if (!source || source->isPaused()) return;
  voice.position += seconds * std::max(0.0f, source->pitch);
  const double length = voice.clip->length();
  // fmod copes with a step longer than the clip: position 5.5 in a 2 second loop becomes 1.5. A
  // zero length is skipped because fmod by zero gives NaN.
  if (voice.loop && length > 0) voice.position = std::fmod(voice.position, length);
}

bool AudioMixer::finished(const AudioVoice& voice) const {
  if (!voice.source || !voice.clip) return true;
  return !voice.loop && voice.position >= voice.clip->length();
}

void AudioMixer::frame() {
  if (!hasOutput_) {
    const Time& time = engine_.time();
    for (AudioVoice& v : voices_) {
      const AudioSource* source = v.source.get();
      if (!source) continue;
      advance(v, source->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    }
  }
  std::erase_if(voices_, [this](const AudioVoice& v) { return finished(v); });
}

void AudioMixer::mix(float* out, int frames, int sampleRate) {
  hasOutput_ = true;
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  const double step = 1.0 / sampleRate;
  for (AudioVoice& v : voices_) {
    AudioSource* source = v.source.get();
    if (!source || !v.clip || source->isPaused()) continue;
    // Samples at 44.1 kHz regardless of the device rate; read by time, nearest sample.
    const std::vector<float>& pcm = v.clip->samples();
    const double rate = AudioClip::defaultSampleRate;
    const float gain = effectiveVolume(v);
    const double speed = std::max(0.0f, source->pitch);
    const double length = v.clip->length();
    for (int i = 0; i < frames; ++i) {
      if (!v.loop && v.position >= length) break;
      // Positions are in seconds, so pitch and device rate only change the step: pitch 2 on a
      // 48000 Hz device moves 1.8375 samples per output frame.
      const size_t index = static_cast<size_t>(v.position * rate);
      const float sample = index < pcm.size() ? pcm[index] * gain : 0.0f;
      out[2 * i] += sample;
      out[2 * i + 1] += sample;
      v.position += step * speed;
      if (v.loop && length > 0 && v.position >= length) v.position -= length;
    }
  }
  // Clamped once after the voices are summed, since several moderate voices can exceed 1 together.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
