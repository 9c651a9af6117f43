/*
 * Keeps the widgets and one PlayerSettings copy in step. When the panel becomes active, show()
 * reads the store into settings_ and fills the widgets from it; when a widget reports, changed()
 * gathers the widgets back, writes, applies and then tells the listeners. A widget left null is
 * skipped, and its setting keeps the value that was read. The reset buttons lead through
 * ResetProgress to CancelReset or ConfirmReset, and only ConfirmReset leaves the scene.
 */
#include "progress/settings_panel.h"

#include <cmath>

#include "engine/core/display_settings.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "progress/menu_support.h"

namespace progress {

namespace {

// Rounds to the nearest whole number instead of cutting off: 0.796 shows as "80%", not "79%".
std::string percent(float share) {
  return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%";
}

void setLabel(engine::ui::Text* label, std::string text) {
  if (label) label->setText(std::move(text));
}

}  // namespace

void SettingsPanel::onCreated() {
  // The widgets report; the panel reads them all, so one handler serves every control.
  for (engine::ui::Slider* slider : {musicSlider, effectsSlider})
    if (slider) slider->onValueChanged.addListener([this] { changed(); });
  for (engine::ui::Toggle* toggle : {muteToggle, vibrationToggle, fullscreenToggle})
    if (toggle) toggle->onValueChanged.addListener([this] { changed(); });
}

void SettingsPanel::onActive() {
  // A confirmation left open when the panel was last hidden must not be there when it comes back.
  setActive(resetConfirm, false);
  setLabel(resetMessage, "");
  show();
}

void SettingsPanel::show() {
  settings_ =
      PlayerSettings::read(engine().store(), engine().slot<engine::DisplaySettings>().fullscreen);
  // What the window does now wins over what was stored (F11, a refused switch).
  settings_.fullscreen = engine().slot<engine::DisplaySettings>().fullscreen;
  // Filled without notifying: a notification here would run changed(), which would read the
  // widgets not yet filled and store their old values.
  if (musicSlider) musicSlider->setValueWithoutNotify(settings_.musicVolume);
  if (effectsSlider) effectsSlider->setValueWithoutNotify(settings_.effectsVolume);
  if (muteToggle) muteToggle->setIsOnWithoutNotify(settings_.muted);
  if (vibrationToggle) vibrationToggle->setIsOnWithoutNotify(settings_.vibration);
  if (fullscreenToggle) fullscreenToggle->setIsOnWithoutNotify(settings_.fullscreen);
  setLabel(musicValue, percent(settings_.musicVolume));
  setLabel(effectsValue, percent(settings_.effectsVolume));
}

// Reads all the widgets, whichever one reported. Listeners run last, so settings() is already
// stored and applied when they look at it.
void SettingsPanel::changed() {
  if (musicSlider) settings_.musicVolume = musicSlider->value;
  if (effectsSlider) settings_.effectsVolume = effectsSlider->value;
  if (muteToggle) settings_.muted = muteToggle->isOn;
  if (vibrationToggle) settings_.vibration = vibrationToggle->isOn;
  if (fullscreenToggle) settings_.fullscreen = fullscreenToggle->isOn;
  settings_.write(engine().store());
  settings_.apply(engine());
  setLabel(musicValue, percent(settings_.musicVolume));
  setLabel(effectsValue, percent(settings_.effectsVolume));
  onChanged.invoke();
}

void SettingsPanel::Open() { gameObject().setActive(true); }

void SettingsPanel::Close() {
  engine().store().Flush();
  gameObject().setActive(false);
}

void SettingsPanel::ResetProgress() {
  setLabel(resetMessage, "");
  setActive(resetConfirm, true);
}

void SettingsPanel::CancelReset() { setActive(resetConfirm, false); }

void SettingsPanel::ConfirmReset() {
  std::string failure;
  // An empty result means nothing was reset. The confirmation then stays open beside the message,
  // so the player can try again or cancel.
  if (resetProgress(engine().store(), &failure).empty()) {
    setLabel(resetMessage, "Nothing was reset: a backup could not be made (" + failure + ").");
    return;
  }
  setActive(resetConfirm, false);
  engine().time().timeScale = 1.0f;  // a paused level is left for good
  engine().loadScene(sceneAfterReset);
}

void SettingsPanel::PrivacyPolicy() { openLink(ExternalLink::PrivacyPolicy, linkNotice); }

}  // namespace progress
