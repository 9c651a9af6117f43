#pragma once
// The settings panel of the main menu and of the pause panels: music and effects sliders, mute,
// vibration and full-screen toggles, and "reset progress" behind a confirmation. Every change is
// stored and applied at once (player_settings.h), then `onChanged` runs, for a mode that keeps
// its own copy of the settings.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"
#include "progress/player_settings.h"

namespace engine {
class GameObject;
namespace ui {
class Slider;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace progress {

class Toast;

class SettingsPanel : public engine::Component {
 public:
  engine::ui::Slider* musicSlider = nullptr;
  engine::ui::Slider* effectsSlider = nullptr;
  engine::ui::Text* musicValue = nullptr;  // "80%"
  engine::ui::Text* effectsValue = nullptr;
  engine::ui::Toggle* muteToggle = nullptr;
  engine::ui::Toggle* vibrationToggle = nullptr;
  engine::ui::Toggle* fullscreenToggle = nullptr;
  engine::GameObject* resetConfirm = nullptr;  // "reset all progress?"
  engine::ui::Text* resetMessage = nullptr;    // why a reset did not happen
  Toast* linkNotice = nullptr;                 // says so when the privacy page cannot open
  std::string sceneAfterReset = "MainMenu";
  engine::SceneEvent onChanged;

  void Open();
  void Close();
  // Asks first: opens `resetConfirm`.
  void ResetProgress();
  void CancelReset();
  // Backs the store up, resets the progress and starts again at `sceneAfterReset`; when no
  // backup can be made nothing is reset and `resetMessage` says why.
  void ConfirmReset();
  // Opens the publisher's privacy-policy page.
  void PrivacyPolicy();

  const PlayerSettings& settings() const { return settings_; }

  void onCreated() override;
  void onActive() override;

 private:
  void show();
  void changed();
  PlayerSettings settings_;
};

}  // namespace progress
