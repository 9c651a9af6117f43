#pragma once
// The player's settings: music and effects volume, mute, vibration and full screen. They are kept
// in the store with the progress and applied to the engine: the volumes and mute through the
// audio mixer, full screen through the display settings a window front end follows. The effects
// volume and vibration are the Animal Jam mode's own "settings_Volume" and "settings_Vibration",
// in the form that mode stores them (a float; the text "True"/"False").
#include <string>

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace progress {

struct PlayerSettings {
  float musicVolume = 1.0f;    // 0..1
  float effectsVolume = 1.0f;  // 0..1
  bool muted = false;
  bool vibration = true;
  bool fullscreen = false;

  static inline const std::string kMusicVolumeKey = "MusicVolume";
  static inline const std::string kEffectsVolumeKey = "settings_Volume";
  static inline const std::string kMutedKey = "SoundMuted";
  static inline const std::string kVibrationKey = "settings_Vibration";
  static inline const std::string kFullscreenKey = "Fullscreen";

  // Absent or unreadable values read as the defaults; volumes are clamped into 0..1. The window
  // mode an absent key leaves as `fullscreenNow`.
  static PlayerSettings read(const engine::KeyValueStore& store, bool fullscreenNow = false);
  void write(engine::KeyValueStore& store) const;
  // The mixer's master (0 while muted), music and effects volumes, and the display's mode.
  void apply(engine::Engine& engine) const;
  bool operator==(const PlayerSettings&) const = default;
};

// At start-up: the stored settings into the engine.
void applyStoredSettings(engine::Engine& engine);

// Whether a key is one of the settings (kept when the progress is reset) rather than progress.
bool isSettingsKey(const std::string& key);

// Resets the progress: a backup copy of the store first, then every key but the settings and
// the services' own (the session count, the review answer). Nothing is removed when no copy
// could be made. Returns the copy's path; empty with `failure` set.
std::string resetProgress(engine::KeyValueStore& store, std::string* failure);

}  // namespace progress
