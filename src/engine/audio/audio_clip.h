#pragma once
// Sounds made from a description instead of recorded files: a tone (waveform, pitch and an
// optional pitch glide), noise, an envelope, and optionally a sequence of notes (melodies,
// chords, music loops). Catalog form:
//   "Coin": {"type": "AudioClip", "waveform": "Square", "envelope": {"attack": 0.002,
//            "decay": 0.08, "sustain": 0.4, "release": 0.1},
//            "notes": [{"time": 0, "duration": 0.07, "frequency": 988},
//                      {"time": 0.07, "duration": 0.25, "frequency": 1319}]}
// Without notes the clip is one tone of `duration` seconds at `frequency`.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/registry/value.h"

namespace engine {

class Registry;

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack/decay/release in seconds; sustain is a level 0..1 held until the note ends.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
  float level(float time, float noteDuration) const;
};

struct AudioNote {
  float time = 0;  // start, seconds from the clip start
  float duration = 0.2f;
  float frequency = 440;
  float endFrequency = 0;  // > 0: the pitch glides there over the note
  float volume = 1;
  // Per note; the clip's waveform when unset.
  bool hasWaveform = false;
  Waveform waveform = Waveform::Sine;
};

class AudioClip : public Asset {
 public:
  Waveform waveform = Waveform::Sine;
  float frequency = 440;
  float endFrequency = 0;
  float duration = 0.2f;  // of the single tone; with notes the clip lasts until the last one ends
  float volume = 0.8f;
  Envelope envelope;
  std::vector<AudioNote> notes;
  float vibratoRate = 0;   // Hz
  float vibratoDepth = 0;  // share of the frequency
  float noiseMix = 0;      // 0..1 noise added to tonal waveforms (breath, scrape)
  float lowPass = 0;       // Hz; > 0 softens the sound (noise becomes a whoosh)
  float tailSeconds = 0;   // silence kept after the last note (loops with a rest)

  // Seconds the clip lasts.
  float length() const;
  // Mono samples in -1..1 at `sampleRate`, made on first use and kept (thread-safe).
  const std::vector<float>& samples(int sampleRate = defaultSampleRate) const;
  // Drops the made samples (after the description was changed in code).
  void invalidate();

  static constexpr int defaultSampleRate = 44100;

 private:
  std::vector<float> synthesize(int sampleRate) const;
  mutable std::mutex mutex_;
  mutable std::vector<float> samples_;
  mutable int sampleRate_ = 0;
};

}  // namespace engine
