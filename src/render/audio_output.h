#pragma once
// The mixer's sound through SDL audio. Filled from the main loop (no audio-thread callback), so
// game objects are only ever touched on the main thread. Under tests SDL's "dummy" driver
// takes the samples.
#include <string>
#include <vector>

namespace engine {
class AudioMixer;
}

namespace render {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // False with `error` when no audio device opens (the game then runs silent).
  bool open(std::string& error);
  // Tops the device queue up to about `aheadSeconds` of sound from the mixer.
  void feed(engine::AudioMixer& mixer, double aheadSeconds = 0.06);
  bool isOpen() const { return device_ != 0; }
  int sampleRate() const { return rate_; }
  std::string driver() const;

 private:
  unsigned device_ = 0;
  int rate_ = 44100;
  bool subsystem_ = false;
  std::vector<float> buffer_;
};

}  // namespace render
