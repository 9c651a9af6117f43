#pragma once
// Every sound being played: one voice per playing clip, advanced each frame, mixed through the
// master, music and effects volumes. Tests read voices() and history(); the desktop pulls
// samples with mix() (then the mixer leaves advancing to it). Main thread only.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/object/ref.h"

namespace engine {

struct AudioVoice {
  Ref<AudioSource> source;
  AudioClip* clip = nullptr;
  double position = 0;  // seconds into the clip
  float volume = 1;     // the one-shot's own scale; the source's volume applies on top
  bool oneShot = false;
  bool loop = false;
};

class AudioMixer : public System {
 public:
  explicit AudioMixer(Engine& engine) : engine_(engine) {}

  float masterVolume = 1;
  float musicVolume = 1;
  float effectsVolume = 1;

  void play(AudioSource& source, AudioClip& clip, bool oneShot, float volume = 1);
  void stop(AudioSource& source, bool oneShotsToo);
  const AudioVoice* mainVoice(const AudioSource& source) const;

  // Loudness a voice is heard at now: its own, the source's, the group's and the master volume.
  float effectiveVolume(const AudioVoice& voice) const;
  std::vector<AudioVoice> voices() const;
  bool isPlaying(const std::string& clipName) const;
  // Names of the clips started, in order (one-shots included).
  const std::vector<std::string>& history() const { return history_; }
  void clearHistory() { history_.clear(); }

  // Real output: fills `frames` interleaved stereo float samples at `sampleRate` and advances
  // the voices by that much. Once called, frames no longer advance the voices themselves.
  void mix(float* out, int frames, int sampleRate);
  bool hasOutput() const { return hasOutput_; }

  void frame() override;

 private:
  void advance(AudioVoice& voice, double seconds) const;
  bool finished(const AudioVoice& voice) const;

  Engine& engine_;
  std::vector<AudioVoice> voices_;
  std::vector<std::string> history_;
  bool hasOutput_ = false;
};

void registerAudioTypes(Registry& registry);

}  // namespace engine
