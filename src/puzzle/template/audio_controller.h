#pragma once
// AudioController: the puzzle template's sound player. Named sounds (catalog clips) are played
// at a volume and pitch, each on its own voice; the music loops on a source of the music group;
// vibrations go to the device (recorded here, since the desktop has no motor). What was played
// is kept so tests can read it.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace puzzle {

struct NamedSound {
  std::string name;
  engine::AudioClip* clip = nullptr;
};

class AudioController : public engine::Component {
 public:
  std::vector<NamedSound> sounds;
  engine::AudioClip* music = nullptr;
  float musicVolume = 0.4f;
  float shortVibration = 0.02f;        // seconds
  float levelFinishVibration = 0.25f;  // seconds

  struct Played {
    std::string name;
    float volume;
    float pitch;
    double time;  // game seconds
  };
  struct Vibration {
    float seconds;
    double time;
  };
  const std::vector<Played>& played() const { return played_; }
  const std::vector<Vibration>& vibrations() const { return vibrations_; }
  void clearHistory() {
    played_.clear();
    vibrations_.clear();
  }

  static AudioController* Instance();

  // False (with a log line) when no sound has that name.
  bool PlaySound(const std::string& name, float volume = 1, float pitch = 1);
  void Vibrate(float seconds);
  void PlayMusic();
  void SetMusicVolume(float volume);
  bool musicPlaying() const;

  void onCreated() override;
  void onDestroyed() override;

 private:
  engine::AudioSource* voiceFor(float pitch);
  engine::Ref<engine::AudioSource> musicSource_;
  std::vector<engine::Ref<engine::AudioSource>> voices_;
  std::vector<Played> played_;
  std::vector<Vibration> vibrations_;
};

}  // namespace puzzle
