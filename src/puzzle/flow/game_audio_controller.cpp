/*
 * Turns game events into sounds and vibrations: a cue checks the player's setting, some cues then
 * pass a repeat guard, and the request goes to the AudioController if there is one. The guard
 * times sit in a slot of the running engine, which onCreated resets. The cues are static and work
 * without a component, except the delayed horn, which needs the registered instance for its timer.
 */
#include "puzzle/flow/game_audio_controller.h"

#include "engine/engine.h"
#include "engine/object/ref.h"
#include "engine/singleton.h"
#include "puzzle/settings/prefs_settings.h"
#include "puzzle/template/audio_controller.h"

namespace puzzle {

namespace {

bool soundOn() { return PrefsSettings::GetFloat(PrefsSettings::Key::Volume) != 0.0f; }
bool vibrationOn() { return PrefsSettings::GetBool(PrefsSettings::Key::Vibration); }

}  // namespace

GameAudioController::Guards& GameAudioController::guards() { return engine::currentSlot<Guards>(); }

void GameAudioController::onCreated() {
  engine::Singleton<GameAudioController>::set(*this);
  engine().slot<Guards>() = {};
  // The mixer applies the player's volumes (Volume is the effects volume), so the cues and the
  // music play at their own level here and are not turned down twice.
  if (AudioController* audio = AudioController::Instance()) audio->PlayMusic();
}

void GameAudioController::SettingsChanged() { PrefsSettings::Load(); }

void GameAudioController::onDestroyed() { engine::Singleton<GameAudioController>::clear(*this); }

// Refused calls don't move the time, so a steady stream still gets through. With the last cue at
// 10.00 s, a call at 10.05 is refused, and one at 10.08 passes and becomes the new mark.
bool GameAudioController::guard(double& last) {
  engine::Engine* engine = engine::Engine::current();
  const double now = engine ? engine->time().time : 0.0;
  // A clock behind the last call belongs to a new game: no guard.
  if (last >= 0 && now >= last && now - last < kRepeatGuard) return false;
  last = now;
  return true;
}

bool GameAudioController::play(const char* sound, float pitch) {
  if (!soundOn()) return false;
  AudioController* audio = AudioController::Instance();
  return audio && audio->PlaySound(sound, 1.0f, pitch);
}

void GameAudioController::VibrateShort() {
  // The setting is tested first, so a call made with vibration off doesn't use up the guard.
  if (!vibrationOn() || !guard(guards().shortVibration)) return;
  if (AudioController* audio = AudioController::Instance()) audio->Vibrate(audio->shortVibration);
}

void GameAudioController::VibrateLevelFinish() {
  if (!vibrationOn()) return;
  if (AudioController* audio = AudioController::Instance())
    audio->Vibrate(audio->levelFinishVibration);
}

void GameAudioController::PlayFinalCoinCollect(float pitch) {
  // play tests the sound too; testing here keeps a muted call from noting a time.
  if (soundOn() && guard(guards().coin)) play(kCoin, pitch);
}

void GameAudioController::PlayBounceSpawn(float pitch) {
  if (soundOn() && guard(guards().spawn)) play(kBounceSpawn, pitch);
}

void GameAudioController::PlayBounceHide(float pitch) {
  if (soundOn() && guard(guards().hide)) play(kBounceHide, pitch);
}

void GameAudioController::PlayButtonAudio() { play(kButton, 1); }
void GameAudioController::PlayFinishAudio() { play(kFinish, 1); }
void GameAudioController::PlayObstacleHitAudio() { play(kObstacleHit, 1); }
void GameAudioController::PlayDrivingAwayAudio() { play(kDrivingAway, 1); }

void GameAudioController::PlayHornShortAudio() {
  if (!soundOn()) return;
  PlayObstacleHitAudio();
  // play reads the setting again when the horn is due, so muting within that 0.1 s silences it.
  if (auto* self = engine::Singleton<GameAudioController>::get())
    self->invoke(0.1, [] { play(kHornShort, 1); });
}

}  // namespace puzzle
