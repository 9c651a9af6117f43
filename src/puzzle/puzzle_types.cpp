#include "engine/registry/type_builder.h"
#include "puzzle/level/level_data.h"
#include "puzzle/settings/prefs_settings.h"

namespace puzzle {

namespace {

void registerDataTypes(engine::Registry& registry) {
  registry.asset<LevelDatabase>("LevelDatabase").field("source", &LevelDatabase::source);

  using Key = PrefsSettings::Key;
  registry.enumeration<Key>("PrefsSettings.Key",
                            {{"Vibration", Key::Vibration},
                             {"Volume", Key::Volume},
                             {"CurrentLevelID", Key::CurrentLevelID},
                             {"ActualLevelID", Key::ActualLevelID},
                             {"CarSkinID", Key::CarSkinID},
                             {"EnvironmentSkinID", Key::EnvironmentSkinID},
                             {"CoinsCountID", Key::CoinsCountID},
                             {"KeysCountID", Key::KeysCountID},
                             {"LastKeyPickedLevelID", Key::LastKeyPickedLevelID}});
  registry.data<PrefsSettingsEntry>("PrefsSettingsEntry")
      .field("key", &PrefsSettingsEntry::key)
      .field("value", &PrefsSettingsEntry::value);
  registry.asset<PrefsSettingsAsset>("PrefsSettingsAsset")
      .field("entries", &PrefsSettingsAsset::entries);
}

}  // namespace

// Registers this folder's component and data types with the engine.
void registerPuzzleTypes(engine::Registry& registry) { registerDataTypes(registry); }

}  // namespace puzzle
