#pragma once
// PrefsSettings: the Animal Jam mode's typed settings over the game's key-value store. Every key
// has a declared type and a default (from the settings asset when one is given); its value is
// cached and written through at once under "settings_" + the key's name. Ints and floats are
// stored as such, bools as the text "True"/"False", longs, doubles and dates as text.
//
// A get or set with a type other than the key's raises SettingsTypeError ("Incorrect settings
// type"): that is a programming fault, unlike bad stored values, which are logged and replaced
// by the default.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/registry/value.h"

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace puzzle {

class SettingsTypeError : public std::logic_error {
 public:
  SettingsTypeError() : std::logic_error("Incorrect settings type") {}
};

// A date as milliseconds since the Unix epoch, UTC.
struct SettingsDateTime {
  int64_t utcMillis = 0;
  bool operator==(const SettingsDateTime&) const = default;
};

class PrefsSettingsAsset;

class PrefsSettings {
 public:
  enum class Key {
    Vibration = 0,
    Volume = 1,
    CurrentLevelID = 2,
    ActualLevelID = 3,
    CarSkinID = 4,
    EnvironmentSkinID = 5,
    CoinsCountID = 6,
    KeysCountID = 7,
    LastKeyPickedLevelID = 8,
  };
  enum class FieldType {
    Bool = 0,
    Float = 1,
    Int = 2,
    Long = 3,
    String = 4,
    DateTime = 5,
    Double = 6
  };
  static constexpr int kKeyCount = 9;

  static const char* Name(Key key);
  static FieldType TypeOf(Key key);
  static std::string StorageKey(Key key) { return std::string("settings_") + Name(key); }

  // Binds the engine's settings to its store with the defaults of `asset` (null: the built-in
  // defaults). Until then they write nowhere and read the built-in defaults.
  static void Init(engine::Engine& engine, const PrefsSettingsAsset* asset = nullptr);
  // Reads every key the store holds; absent keys keep their defaults.
  static void Load();

  static bool GetBool(Key key);
  static void SetBool(Key key, bool value);
  static float GetFloat(Key key);
  static void SetFloat(Key key, float value);
  static int GetInt(Key key);
  static void SetInt(Key key, int value);
  static int64_t GetLong(Key key);
  static void SetLong(Key key, int64_t value);
  static std::string GetString(Key key);
  static void SetString(Key key, const std::string& value);
  static SettingsDateTime GetDateTime(Key key);
  static void SetDateTime(Key key, SettingsDateTime value);
  static double GetDouble(Key key);
  static void SetDouble(Key key, double value);

  static bool HasKey(Key key);
  // Forgets the stored value; the cached value returns to the default.
  static void RemoveKey(Key key);
  // Writes every entry through.
  static void Save();

  using Value = std::variant<bool, float, int, int64_t, std::string, SettingsDateTime, double>;

 private:
  template <class T>
  static T get(Key key, FieldType type);
  template <class T>
  static void set(Key key, FieldType type, T value);
  static void write(Key key);
  static Value parse(FieldType type, const std::string& text, bool& ok);

  // The cache and the store it writes through to, kept by the running engine.
  struct State {
    engine::KeyValueStore* store = nullptr;
    std::vector<Value> values;
    std::vector<Value> defaults;
  };
  static State& state();
};

// One default of the settings asset: the key and its value as text ("True", "0.5", "12").
struct PrefsSettingsEntry {
  PrefsSettings::Key key = PrefsSettings::Key::Vibration;
  std::string value;
};

class PrefsSettingsAsset : public engine::Asset {
 public:
  std::vector<PrefsSettingsEntry> entries;
};

}  // namespace puzzle
