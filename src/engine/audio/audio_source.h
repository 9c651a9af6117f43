#pragma once
// Plays clips on an object. Playback itself is tracked by the AudioMixer (what is playing, where,
// how loud), so tests read it headless; the desktop front end turns the mixer into sound.
#include "engine/audio/audio_clip.h"
#include "engine/object/component.h"

namespace engine {

// Which volume slider of the mixer a source follows.
enum class AudioGroup { Effects, Music };

class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;  // plays `clip` whenever the object becomes active
  bool mute = false;
  AudioGroup group = AudioGroup::Effects;
  bool ignoreTimeScale = true;  // keeps playing while the game is paused at time scale 0

  // Operations (also for scene events).
  void Play();  // restarts `clip`
  void Stop();  // stops `clip` (one-shots finish)
  void Pause();
  void UnPause();
  void PlayOneShot(AudioClip* shot);  // overlaps whatever the source plays
  void SetVolume(float value) { volume = value; }
  void SetPitch(float value) { pitch = value; }

  bool isPlaying() const;  // the main clip is playing (not paused, not ended)
  bool isPaused() const { return paused_; }
  float playbackTime() const;  // seconds into the main clip

  void onActive() override;
  void onInactive() override;
  void onDestroyed() override;

 private:
  bool paused_ = false;
};

}  // namespace engine
