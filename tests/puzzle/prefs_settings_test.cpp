// PrefsSettings: typed values under "settings_" keys, written through, read back, and the error a
// wrong type gets.
#include "puzzle/settings/prefs_settings.h"

#include <gtest/gtest.h>

#include "../support/game_engine.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"

namespace puzzle {
namespace {

using Key = PrefsSettings::Key;

// Writes one value of each of three types, checks their form in the raw store, then calls Init and
// Load again to stand in for a restart.
TEST(PrefsSettings, ValuesAreStoredUnderSettingsKeysInTheirForm) {
  testsupport::GameEngine game;
  engine::KeyValueStore& store = game.store();
  // PrefsSettings is used through static calls, so its values outlive a test. Init ties it to this
  // test's engine and puts the defaults back.
  PrefsSettings::Init(*game);
  PrefsSettings::Load();
  PrefsSettings::SetInt(Key::CoinsCountID, 42);
  PrefsSettings::SetFloat(Key::Volume, 0.25f);
  PrefsSettings::SetBool(Key::Vibration, false);
  EXPECT_EQ(store.entry("settings_CoinsCountID")->kind, engine::KeyValueStore::Kind::Int);
  EXPECT_EQ(store.GetInt("settings_CoinsCountID"), 42);
  EXPECT_EQ(store.GetFloat("settings_Volume"), 0.25f);
  // A bool is kept as the text "True" or "False", unlike the int and float, which keep their own
  // kinds.
  EXPECT_EQ(store.GetString("settings_Vibration"), "False");
  EXPECT_FALSE(store.HasKey("Coins")) << "the mode's coins never touch the game-wide balance";

  PrefsSettings::Init(*game);  // a new start reads what was written
  // Init alone doesn't read the store: the 42 is already saved, yet the value is 0 until Load
  // runs.
  EXPECT_EQ(PrefsSettings::GetInt(Key::CoinsCountID), 0) << "defaults until loaded";
  PrefsSettings::Load();
  EXPECT_EQ(PrefsSettings::GetInt(Key::CoinsCountID), 42);
  EXPECT_EQ(PrefsSettings::GetFloat(Key::Volume), 0.25f);
  EXPECT_FALSE(PrefsSettings::GetBool(Key::Vibration));
}

TEST(PrefsSettings, AWrongTypeRaisesIncorrectSettingsType) {
  testsupport::GameEngine game;
  engine::KeyValueStore& store = game.store();
  PrefsSettings::Init(*game);
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // What counts is the key's declared type, not whether the value would convert: "3" reads as a
  // number, but SetString on an int key is still refused.
  const Case cases[] = {
      {"GetFloat of an int key", [] { PrefsSettings::GetFloat(Key::CoinsCountID); }},
      {"SetInt of a bool key", [] { PrefsSettings::SetInt(Key::Vibration, 1); }},
      {"GetBool of a float key", [] { PrefsSettings::GetBool(Key::Volume); }},
      {"SetString of an int key", [] { PrefsSettings::SetString(Key::ActualLevelID, "3"); }},
      {"GetLong of an int key", [] { PrefsSettings::GetLong(Key::KeysCountID); }},
      {"GetDouble of a float key", [] { PrefsSettings::GetDouble(Key::Volume); }},
      {"SetDateTime of an int key",
       [] { PrefsSettings::SetDateTime(Key::LastKeyPickedLevelID, {}); }},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached when the call returns normally. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.what << " did not raise";
    } catch (const SettingsTypeError& error) {
      EXPECT_STREQ(error.what(), "Incorrect settings type") << c.what;
    }
  }
  EXPECT_FALSE(store.HasKey("settings_ActualLevelID")) << "a refused set writes nothing";
}

TEST(PrefsSettings, DefaultsComeFromTheAssetAndRemoveKeyReturnsToThem) {
  testsupport::GameEngine game;
  engine::KeyValueStore& store = game.store();
  PrefsSettingsAsset asset;
  asset.name = "Settings";
  // "three" is wrong on purpose. That entry must be logged and fall back to 0 while the other
  // three still apply.
  const std::vector<PrefsSettingsEntry> entries = {{Key::Volume, "0.5"},
                                                   {Key::Vibration, "False"},
                                                   {Key::CoinsCountID, "7"},
                                                   {Key::ActualLevelID, "three"}};
  asset.entries = entries;
  engine::Log::instance().clear();
  PrefsSettings::Init(*game, &asset);
  EXPECT_EQ(PrefsSettings::GetFloat(Key::Volume), 0.5f);
  EXPECT_FALSE(PrefsSettings::GetBool(Key::Vibration));
  EXPECT_EQ(PrefsSettings::GetInt(Key::CoinsCountID), 7);
  EXPECT_EQ(PrefsSettings::GetInt(Key::ActualLevelID), 0);
  EXPECT_TRUE(engine::Log::instance().contains(
      "Settings: the default of ActualLevelID (\"three\") is not a value of its type"));

  // Numbers their type cannot hold are refused, not wrapped or cut.
  asset.entries = {{Key::Volume, "1e300"}, {Key::CoinsCountID, "99999999999"}};
  // 1e300 is far above the largest float, about 3.4e38, and 99999999999 is above the int limit of
  // 2147483647. Wrapped to 32 bits it would read as 1215752191, so the 0 checked below rules that
  // out, and also shows that the earlier default of 7 is gone.
  PrefsSettings::Init(*game, &asset);
  EXPECT_TRUE(engine::Log::instance().contains(
      "Settings: the default of Volume (\"1e300\") is not a value of its type"));
  EXPECT_TRUE(engine::Log::instance().contains(
      "Settings: the default of CoinsCountID (\"99999999999\") is not a value of its type"));
  EXPECT_EQ(PrefsSettings::GetInt(Key::CoinsCountID), 0);
  // The good defaults go back in, because the RemoveKey check below expects 7.
  asset.entries = entries;
  PrefsSettings::Init(*game, &asset);

  PrefsSettings::SetInt(Key::CoinsCountID, 30);
  EXPECT_TRUE(PrefsSettings::HasKey(Key::CoinsCountID));
  PrefsSettings::RemoveKey(Key::CoinsCountID);
  EXPECT_FALSE(PrefsSettings::HasKey(Key::CoinsCountID));
  EXPECT_EQ(PrefsSettings::GetInt(Key::CoinsCountID), 7);

  // Save also writes keys that were never set. The fallback of -1 tells a stored 0 from a missing
  // entry.
  PrefsSettings::Save();
  EXPECT_EQ(store.GetString("settings_Vibration"), "False");
  EXPECT_EQ(store.GetInt("settings_KeysCountID", -1), 0);
}

TEST(PrefsSettings, BadStoredValuesAreLoggedAndKeepTheDefault) {
  testsupport::GameEngine game;
  engine::KeyValueStore& store = game.store();
  // The store is filled before Init and Load, as if an earlier run had left these values behind.
  store.SetString("settings_Vibration", "maybe");
  store.SetString("settings_CoinsCountID", "12");  // an int key holding text
  // A good value beside the two bad ones: a rejected entry must not stop the others from loading.
  store.SetInt("settings_CurrentLevelID", 5);
  engine::Log::instance().clear();
  PrefsSettings::Init(*game);
  PrefsSettings::Load();
  EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration));
  // The stored text "12" is not converted to a number. The kind doesn't match, so the default of 0
  // stays.
  EXPECT_EQ(PrefsSettings::GetInt(Key::CoinsCountID), 0);
  EXPECT_EQ(PrefsSettings::GetInt(Key::CurrentLevelID), 5);
  EXPECT_TRUE(engine::Log::instance().contains("the stored \"settings_Vibration\" is not a value"));
  EXPECT_TRUE(
      engine::Log::instance().contains("the stored \"settings_CoinsCountID\" is not a value"));
}

}  // namespace
}  // namespace puzzle
