/*
 * Renders a clip from waveforms into a buffer of float samples. samples() calls synthesize() when
 * the wanted rate differs from the cached one; synthesize() sizes the buffer by length(), adds
 * each note shaped by Envelope::level(), then filters, scales and clamps the sum. The mutex covers
 * updates of the cached buffer and its rate.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double twoPi = 6.283185307179586;

// Waveform value at phase 0..1.
float wave(Waveform kind, double phase, uint32_t& noiseState) {
  switch (kind) {
    case Waveform::Sine:
      return static_cast<float>(std::sin(twoPi * phase));
    case Waveform::Square:
      return phase < 0.5 ? 0.6f : -0.6f;  // square is loud: keep it level
    case Waveform::Triangle:
      // Rises from -1 at phase 0 to 1 at 0.5 and falls back: 0.25 and 0.75 both give 0.
      return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Waveform::Saw:
      return static_cast<float>(2 * phase - 1) * 0.7f;
    case Waveform::Noise: {
      noiseState = noiseState * 1664525u + 1013904223u;  // fixed sequence: clips are repeatable
      // The upper 24 bits divided by 2^23 give 0 to just under 2, shifted to -1 to just under 1.
      return static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
  }
  return 0;
}

}  // namespace

float Envelope::level(float time, float noteDuration) const {
  if (time < 0) return 0;
  float held;
  if (attack > 0 && time < attack) {
    held = time / attack;
  } else if (decay > 0 && time < attack + decay) {
    held = 1 - (1 - sustain) * (time - attack) / decay;
  } else {
    held = sustain;
  }
  // The recursive call below passes a time equal to noteDuration, so it returns here at the latest
  // and goes no deeper.
  if (time <= noteDuration) return held;
  if (release <= 0) return 0;
  // The level reached at the note's end fades out over the release.
  const float atEnd = level(noteDuration, noteDuration);
  // With a release of 0.2, a time 0.05 past the end gives 0.75 of the level held there.
  const float fade = 1 - (time - noteDuration) / release;
  return fade > 0 ? atEnd * fade : 0;
}

float AudioClip::length() const {
  float end = 0;
  if (notes.empty()) {
    end = duration + envelope.release;
  } else {
    for (const AudioNote& n : notes) end = std::max(end, n.time + n.duration + envelope.release);
  }
  return std::max(0.0f, end + tailSeconds);
}

const std::vector<float>& AudioClip::samples(int sampleRate) const {
  std::lock_guard lock(mutex_);
  // Only the rate is compared, so a changed note or envelope is heard after invalidate(), which
  // sets the cached rate to 0.
  if (sampleRate_ != sampleRate) {
    samples_ = synthesize(sampleRate);
    sampleRate_ = sampleRate;
  }
  return samples_;
}

void AudioClip::invalidate() {
  std::lock_guard lock(mutex_);
  samples_.clear();
  sampleRate_ = 0;
}

std::vector<float> AudioClip::synthesize(int sampleRate) const {
  const size_t count = static_cast<size_t>(std::ceil(length() * static_cast<float>(sampleRate)));
  std::vector<float> out(count, 0.0f);
  std::vector<AudioNote> played = notes;
  if (played.empty()) {
    AudioNote single;
    single.duration = duration;
    single.frequency = frequency;
    single.endFrequency = endFrequency;
    played.push_back(single);
  }
  uint32_t noiseState = 22222u;
  const double rate = sampleRate;
  for (const AudioNote& note : played) {
    const Waveform kind = note.hasWaveform ? note.waveform : waveform;
    const size_t first = static_cast<size_t>(std::max(0.0f, note.time) * sampleRate);
    const size_t span = static_cast<size_t>((note.duration + envelope.release) * sampleRate);
    double phase = 0;
    for (size_t i = 0; i < span && first + i < count; ++i) {
      const double t = static_cast<double>(i) / rate;
      // The sweep ends with the note and holds through the release: from 400 to 200, halfway gives
      // 300.
      const double progress = note.duration > 0 ? std::min(1.0, t / note.duration) : 1.0;
      double f = note.frequency;
      if (note.endFrequency > 0)
        f = note.frequency + (note.endFrequency - note.frequency) * progress;
      if (vibratoRate > 0) f *= 1.0 + vibratoDepth * std::sin(twoPi * vibratoRate * t);
      // Summing the phase step by step keeps it continuous while the frequency changes; f * t
      // would make it jump.
      phase += f / rate;
      phase -= std::floor(phase);
      float value = wave(kind, phase, noiseState);
      if (noiseMix > 0)
        value = value * (1 - noiseMix) + wave(Waveform::Noise, 0, noiseState) * noiseMix;
      out[first + i] += value * note.volume * envelope.level(static_cast<float>(t), note.duration);
    }
  }
  if (lowPass > 0) {
    // One-pole low-pass, run twice for a gentler slope.
    const float a = static_cast<float>(1.0 - std::exp(-twoPi * lowPass / rate));
    for (int pass = 0; pass < 2; ++pass) {
      float y = 0;
      for (float& s : out) s = y += a * (s - y);
    }
  }
  // Overlapping notes add up and may pass 1, so the limit comes after the sum and the volume.
  for (float& s : out) s = std::clamp(s * volume, -1.0f, 1.0f);
  return out;
}

}  // namespace engine
