/*
 * Moves the player's settings between the key-value store, a PlayerSettings value and the engine.
 * read and write convert between store and struct, apply pushes the struct into the mixer and
 * display settings, and applyStoredSettings chains read and apply. resetProgress clears the same
 * store but asks isSettingsKey which keys to spare, so a new setting needs its key there as well
 * as in read and write.
 */
#include "progress/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/display_settings.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"

namespace progress {

namespace {

float volume(const engine::KeyValueStore& store, const std::string& key) {
  const float value = store.GetFloat(key, 1.0f);
  // Clamping alone would let NaN through, since its comparisons are false. 1.7 reads as 1, -0.2 as
  // 0, and NaN or infinity as 1.
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
}

// Not progress: the analytics session count and the answer to the rating prompt.
constexpr const char* kServiceKeys[] = {"SDKsessionNumber", "userhasreviewed"};

}  // namespace

PlayerSettings PlayerSettings::read(const engine::KeyValueStore& store, bool fullscreenNow) {
  PlayerSettings settings;
  settings.musicVolume = volume(store, kMusicVolumeKey);
  settings.effectsVolume = volume(store, kEffectsVolumeKey);
  settings.muted = store.GetInt(kMutedKey, 0) != 0;
  // Only the exact text "False" turns vibration off; any other text reads as on.
  settings.vibration = store.GetString(kVibrationKey, "True") != "False";
  settings.fullscreen =
      store.HasKey(kFullscreenKey) ? store.GetInt(kFullscreenKey, 0) != 0 : fullscreenNow;
  return settings;
}

// Sets the values without calling Flush, which is left to the caller.
void PlayerSettings::write(engine::KeyValueStore& store) const {
  store.SetFloat(kMusicVolumeKey, std::clamp(musicVolume, 0.0f, 1.0f));
  store.SetFloat(kEffectsVolumeKey, std::clamp(effectsVolume, 0.0f, 1.0f));
  store.SetInt(kMutedKey, muted ? 1 : 0);
  store.SetString(kVibrationKey, vibration ? "True" : "False");
  store.SetInt(kFullscreenKey, fullscreen ? 1 : 0);
}

void PlayerSettings::apply(engine::Engine& engine) const {
  auto& mixer = engine.system<engine::AudioMixer>();
  // Mute acts on the master volume alone, so the chosen music and effects volumes survive it.
  mixer.masterVolume = muted ? 0.0f : 1.0f;
  mixer.musicVolume = musicVolume;
  mixer.effectsVolume = effectsVolume;
  engine.slot<engine::DisplaySettings>().fullscreen = fullscreen;
}

void applyStoredSettings(engine::Engine& engine) {
  const bool fullscreenNow = engine.slot<engine::DisplaySettings>().fullscreen;
  PlayerSettings::read(engine.store(), fullscreenNow).apply(engine);
}

bool isSettingsKey(const std::string& key) {
  return key == PlayerSettings::kMusicVolumeKey || key == PlayerSettings::kEffectsVolumeKey ||
         key == PlayerSettings::kMutedKey || key == PlayerSettings::kVibrationKey ||
         key == PlayerSettings::kFullscreenKey;
}

std::string resetProgress(engine::KeyValueStore& store, std::string* failure) {
  const std::string backup = store.writeBackup(failure);
  // The backup comes before any deletion, and an empty path stops the reset with the store
  // untouched. `failure` must point to a string, as it is read here.
  if (backup.empty()) {
    engine::logWarning("progress not reset: no backup could be made: " + *failure);
    return {};
  }
  int removed = 0;
  for (const std::string& key : store.keys()) {
    if (isSettingsKey(key) ||
        std::find(std::begin(kServiceKeys), std::end(kServiceKeys), key) != std::end(kServiceKeys))
      continue;
    store.DeleteKey(key);
    ++removed;
  }
  store.Flush();
  engine::logInfo("progress reset: " + std::to_string(removed) +
                  " values removed; backup kept at " + backup);
  return backup;
}

}  // namespace progress
