// The player's settings: what the panel stores and applies, and resetting the progress.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/display_settings.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "menu_test_support.h"
#include "progress/player_settings.h"
#include "progress/settings_panel.h"

namespace progress::testing {
namespace {

// A panel with every control, hidden at first as in the menus.
const char* kPanel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Settings", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "SettingsPanel", "musicSlider": "Canvas/Settings/Music",
       "effectsSlider": "Canvas/Settings/Effects", "musicValue": "Canvas/Settings/MusicValue",
       "effectsValue": "Canvas/Settings/EffectsValue", "muteToggle": "Canvas/Settings/Mute",
       "vibrationToggle": "Canvas/Settings/Vibration",
       "fullscreenToggle": "Canvas/Settings/Fullscreen",
       "resetConfirm": "Canvas/Settings/Confirm", "resetMessage": "Canvas/Settings/Message"}],
     "children": [
      {"name": "Music", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [1000, 60]},
        {"type": "Image"}, {"type": "Slider"}]},
      {"name": "Effects", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [1000, 60]},
        {"type": "Image"}, {"type": "Slider"}]},
      {"name": "MusicValue", "components": [{"type": "Text"}]},
      {"name": "EffectsValue", "components": [{"type": "Text"}]},
      {"name": "Mute", "components": [{"type": "Toggle"}]},
      {"name": "Vibration", "components": [{"type": "Toggle"}]},
      {"name": "Fullscreen", "components": [{"type": "Toggle"}]},
      {"name": "Confirm", "active": false},
      {"name": "Message", "components": [{"type": "Text"}]}
    ]}
  ]}
]})";

// Every test gets its own engine with the scene registered but not loaded, so stored values can be
// prepared before open().
struct PanelTest : ::testing::Test {
  MenuEngine game{{{"Menu", kPanel}}};
  engine::AudioMixer& mixer() { return game->system<engine::AudioMixer>(); }
  SettingsPanel& panel() { return game.at<SettingsPanel>("Canvas/Settings"); }
  template <class T>
  T& control(const std::string& name) {
    return game.at<T>("Canvas/Settings/" + name);
  }
  // Loads the scene and opens the panel, which is inactive in the scene data. The ASSERT returns
  // from this method only, so after a failed load the calling test still continues.
  void open() {
    ASSERT_TRUE(game->loadSceneNow("Menu"));
    game.frame();
    panel().Open();
    game.frame();
  }
};

// Each stored value is followed to the control that shows it. A volume of 7 is beyond the slider's
// end and reads as 1, so the label says 100%.
TEST_F(PanelTest, OpensOnTheStoredValuesAndReadsBadOnesAsSafeOnes) {
  game.store().SetFloat("MusicVolume", 0.3f);
  game.store().SetFloat("settings_Volume", 7.0f);  // beyond the slider: full volume
  game.store().SetInt("SoundMuted", 1);
  // Vibration is kept as the word "False", unlike the mute flag, which is the number 1.
  game.store().SetString("settings_Vibration", "False");
  // The full-screen toggle follows the live display setting; no "Fullscreen" key is stored in this
  // test.
  game->slot<engine::DisplaySettings>().fullscreen = true;  // the window is full screen now
  open();
  EXPECT_FLOAT_EQ(control<engine::ui::Slider>("Music").value, 0.3f);
  EXPECT_FLOAT_EQ(control<engine::ui::Slider>("Effects").value, 1.0f);
  EXPECT_EQ(control<engine::ui::Text>("MusicValue").text, "30%");
  EXPECT_EQ(control<engine::ui::Text>("EffectsValue").text, "100%");
  EXPECT_TRUE(control<engine::ui::Toggle>("Mute").isOn);
  EXPECT_FALSE(control<engine::ui::Toggle>("Vibration").isOn);
  EXPECT_TRUE(control<engine::ui::Toggle>("Fullscreen").isOn);
  EXPECT_FALSE(game.store().hasPendingChanges()) << "opening stores nothing";
}

// Works each control once, the mute twice, and checks after each change that the store agrees with
// what the mixer, the display or the label shows.
TEST_F(PanelTest, EveryChangeIsStoredAndHeardAtOnceAndTold) {
  open();
  int told = 0;
  panel().onChanged.addListener([&] { ++told; });

  // A drag along the music slider: the value follows the finger (x 460..1460 on screen).
  auto& events = game->input();
  // The slider is 1000 wide around x = 960, so the press in the middle stands for 0.5 and the drag
  // to 660 for (660 - 460) / 1000 = 0.2. Its offset of 200 above the centre puts it at y = 340, as
  // pointer positions count from the top.
  events.queue(engine::PointerEvent{engine::PointerEvent::Type::Down, {960, 340}, 0});
  game.frame();
  events.queue(engine::PointerEvent{engine::PointerEvent::Type::Drag, {660, 340}, 0});
  game.frame();
  events.queue(engine::PointerEvent{engine::PointerEvent::Type::Up, {660, 340}, 0});
  game.frame();
  EXPECT_NEAR(game.store().GetFloat("MusicVolume"), 0.2f, 1e-4);
  EXPECT_NEAR(mixer().musicVolume, 0.2f, 1e-4);
  EXPECT_EQ(control<engine::ui::Text>("MusicValue").text, "20%");

  // A value set by code takes the same path as a drag: it reaches the store and the mixer without
  // a frame in between.
  control<engine::ui::Slider>("Effects").setValue(0.6f);
  EXPECT_FLOAT_EQ(game.store().GetFloat("settings_Volume"), 0.6f);
  EXPECT_FLOAT_EQ(mixer().effectsVolume, 0.6f);

  // Muting acts on the master volume, apart from the music and effects volumes, so the second
  // click brings the sound back to 1 without having to remember either of them.
  ASSERT_TRUE(engine::ui::click(game.object("Canvas/Settings/Mute")));
  EXPECT_EQ(game.store().GetInt("SoundMuted"), 1);
  EXPECT_FLOAT_EQ(mixer().masterVolume, 0.0f);
  ASSERT_TRUE(engine::ui::click(game.object("Canvas/Settings/Mute")));
  EXPECT_FLOAT_EQ(mixer().masterVolume, 1.0f);

  // With nothing stored the toggle starts on, so a single click turns it off and writes "False".
  ASSERT_TRUE(engine::ui::click(game.object("Canvas/Settings/Vibration")));
  EXPECT_EQ(game.store().GetString("settings_Vibration"), "False");
  ASSERT_TRUE(engine::ui::click(game.object("Canvas/Settings/Fullscreen")));
  EXPECT_EQ(game.store().GetInt("Fullscreen"), 1);
  EXPECT_TRUE(game->slot<engine::DisplaySettings>().fullscreen);
  // One for the drag, one for the effects, two for the mute and one each for vibration and full
  // screen make 6. It is a lower bound because the press and the drag along the music slider may
  // be told separately.
  EXPECT_GE(told, 6);

  // What was stored comes back at the next start.
  engine::AudioMixer& fresh = mixer();
  // This is the same mixer, set to full volume to stand for a new start. Otherwise the values left
  // by the panel would satisfy the checks even if applyStoredSettings did nothing.
  fresh.musicVolume = fresh.effectsVolume = fresh.masterVolume = 1;
  applyStoredSettings(*game);
  EXPECT_NEAR(fresh.musicVolume, 0.2f, 1e-4);
  EXPECT_FLOAT_EQ(fresh.effectsVolume, 0.6f);
}

// Gives each reset test a folder of its own for a store on disk, whose backup can be opened again.
class ResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/reset-XXXXXX";
    // mkdtemp replaces the X's in the buffer it is given, so it needs the writable string, and the
    // folder's real name can be taken only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  // Runs after the test body, whose local stores are closed by then, and removes the store
  // together with its backup.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

// Mixes progress, settings and a session counter in one store to show where the reset draws the
// line.
TEST_F(ResetTest, KeepsABackupAndTheSettingsAndRemovesTheProgress) {
  engine::KeyValueStore store(folder_ + "/store.db");
  store.SetInt("Coins", 2500);
  store.SetInt("Cat1Skin3", 1);
  // Counts as progress in spite of its "settings_" prefix, so the prefix alone does not decide
  // what is kept: this key goes while "settings_Vibration" stays.
  store.SetInt("settings_CoinsCountID", 40);
  store.SetFloat("MusicVolume", 0.4f);
  store.SetString("settings_Vibration", "False");
  store.SetInt("SDKsessionNumber", 9);
  std::string failure;
  const std::string backup = resetProgress(store, &failure);
  ASSERT_FALSE(backup.empty()) << failure;
  // The vector comparison checks the order too, so the expected names are listed in the order
  // keys() returns them.
  EXPECT_EQ(store.keys(),
            (std::vector<std::string>{"MusicVolume", "SDKsessionNumber", "settings_Vibration"}));
  // The removal has already been written out when resetProgress returns; no later flush is needed.
  EXPECT_FALSE(store.hasPendingChanges());
  // Opening the backup as a store shows that it is complete and usable, with the values from
  // before the reset, including the keys that were removed.
  engine::KeyValueStore copy(backup);
  EXPECT_EQ(copy.GetInt("Coins"), 2500);
  EXPECT_EQ(copy.GetInt("settings_CoinsCountID"), 40);
}

// The backup comes before any removal. When it cannot be made, the returned path is empty, the
// reason goes to failure and the coins stay at 5.
TEST(Reset, WithoutABackupNothingIsRemoved) {
  engine::KeyValueStore memory("");
  memory.SetInt("Coins", 5);
  std::string failure;
  EXPECT_EQ(resetProgress(memory, &failure), "");
  EXPECT_EQ(failure, "the store is kept in memory only");
  EXPECT_EQ(memory.GetInt("Coins"), 5);
}

}  // namespace
}  // namespace progress::testing
