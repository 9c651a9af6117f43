#pragma once
// GameAudioController: the mode's sound and vibration cues over the template's AudioController.
// Sounds play only while the Volume setting is not 0, vibrations only while Vibration is on. The
// player's volumes themselves are applied by the mixer.
// The short vibration, the coin sound and the two pops each skip a repeat within 0.07 s.
#include "engine/object/component.h"

namespace puzzle {

class GameAudioController : public engine::Component {
 public:
  static constexpr double kRepeatGuard = 0.07;

  static void VibrateShort();
  static void VibrateLevelFinish();
  static void PlayFinalCoinCollect(float pitch);
  static void PlayBounceSpawn(float pitch);
  static void PlayBounceHide(float pitch);
  static void PlayButtonAudio();
  static void PlayFinishAudio();
  static void PlayObstacleHitAudio();
  static void PlayDrivingAwayAudio();
  static void PlayHornShortAudio();

  // Sound names in the AudioController.
  static constexpr const char* kCoin = "Coin";
  static constexpr const char* kBounceSpawn = "BounceSpawn";
  static constexpr const char* kBounceHide = "BounceHide";
  static constexpr const char* kButton = "Button";
  static constexpr const char* kFinish = "Finish";
  static constexpr const char* kObstacleHit = "ObstacleHit";
  static constexpr const char* kDrivingAway = "DrivingAway";
  static constexpr const char* kHornShort = "HornShort";

  // The settings panel changed the store under the mode's settings: read them again.
  void SettingsChanged();

  void onCreated() override;  // starts the music
  void onDestroyed() override;

 private:
  static bool play(const char* sound, float pitch);
  // True (and the time noted) when the previous accepted call is at least the guard ago.
  static bool guard(double& last);
  // When each guarded cue last played (game seconds, -1: never), kept by the running engine.
  struct Guards {
    double shortVibration = -1, coin = -1, spawn = -1, hide = -1;
  };
  static Guards& guards();
};

}  // namespace puzzle
