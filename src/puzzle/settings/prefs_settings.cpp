/*
 * Keeps typed settings in a per-engine cache in front of the key-value store. Init binds the store
 * and fills the defaults and the cache, and Load then lays stored values over that cache, so Init
 * has to come first. The typed getters and setters go through the get and set templates, which
 * check the key against TypeOf; set changes the cache and then has write copy the entry to the
 * store. The text and parse helpers are a pair: what one prints for a type, the other must read
 * back.
 */
#include "puzzle/settings/prefs_settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"

namespace puzzle {

namespace {

using Key = PrefsSettings::Key;
using FieldType = PrefsSettings::FieldType;

size_t slot(Key key) { return static_cast<size_t>(key); }

// A Key can be cast from any int, so the range is checked before a key indexes the vectors. With
// nine keys, 0 to 8 pass, and -1 and 9 do not.
bool validKey(Key key) {
  return static_cast<int>(key) >= 0 && static_cast<int>(key) < PrefsSettings::kKeyCount;
}

// The alternative held here must match TypeOf, because get reads the cache with std::get, which
// throws on another alternative. Keys without a case get the int 0; a new key of another type
// needs a case in both functions.
PrefsSettings::Value builtInDefault(Key key) {
  switch (key) {
    case Key::Vibration:
      return true;
    case Key::Volume:
      return 1.0f;
    default:
      return 0;
  }
}

// 1500 ms becomes 1970-01-01T00:00:01.500Z. tm counts years from 1900 and months from 0, so both
// are shifted for printing and shifted back in parseDate.
std::string dateText(SettingsDateTime date) {
  const std::time_t seconds = static_cast<std::time_t>(date.utcMillis / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(((date.utcMillis % 1000) + 1000) % 1000));
  return text;
}

bool parseDate(const std::string& text, SettingsDateTime& out) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &year, &month, &day, &hour, &minute,
                  &second, &millis) != 7)
    return false;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm takes the fields as UTC, matching gmtime_r; mktime would apply the local time zone and
  // shift the date.
  out.utcMillis = static_cast<int64_t>(timegm(&parts)) * 1000 + millis;
  return true;
}

std::string text(const PrefsSettings::Value& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (auto* f = std::get_if<float>(&value)) {
    char out[32];
    // Nine significant digits bring any finite float back exactly through parse; a double needs
    // the 17 used below.
    std::snprintf(out, sizeof out, "%.9g", static_cast<double>(*f));
    return out;
  }
  if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (auto* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* d = std::get_if<SettingsDateTime>(&value)) return dateText(*d);
  char out[40];
  std::snprintf(out, sizeof out, "%.17g", std::get<double>(value));
  return out;
}

}  // namespace

PrefsSettings::State& PrefsSettings::state() { return engine::currentSlot<State>(); }

const char* PrefsSettings::Name(Key key) {
  switch (key) {
    case Key::Vibration:
      return "Vibration";
    case Key::Volume:
      return "Volume";
    case Key::CurrentLevelID:
      return "CurrentLevelID";
    case Key::ActualLevelID:
      return "ActualLevelID";
    case Key::CarSkinID:
      return "CarSkinID";
    case Key::EnvironmentSkinID:
      return "EnvironmentSkinID";
    case Key::CoinsCountID:
      return "CoinsCountID";
    case Key::KeysCountID:
      return "KeysCountID";
    case Key::LastKeyPickedLevelID:
      return "LastKeyPickedLevelID";
  }
  return "?";
}

PrefsSettings::FieldType PrefsSettings::TypeOf(Key key) {
  switch (key) {
    case Key::Vibration:
      return FieldType::Bool;
    case Key::Volume:
      return FieldType::Float;
    default:
      return FieldType::Int;
  }
}

// Turns text into the alternative for type and reports through ok. On failure the returned value
// is only a filler, so callers test ok before storing it.
PrefsSettings::Value PrefsSettings::parse(FieldType type, const std::string& value, bool& ok) {
  ok = true;
  auto whole = [&](auto& out) {
    // The whole text has to be consumed: "12" passes, "12x" stops early and is refused, and
    // "99999999999" is out of range for an int. Empty text fails as well.
    const auto result = std::from_chars(value.data(), value.data() + value.size(), out);
    ok = result.ec == std::errc() && result.ptr == value.data() + value.size();
  };
  switch (type) {
    case FieldType::Bool:
      ok = value == "True" || value == "False";
      return value == "True";
    case FieldType::Float:
    case FieldType::Double: {
      char* end = nullptr;
      // strtod reports a range error through errno but never clears it, so it is reset first. The
      // end pointer catches trailing text, and isfinite refuses "inf" and "nan".
      errno = 0;
      const double d = std::strtod(value.c_str(), &end);
      ok = !value.empty() && end && *end == '\0' && errno == 0 && std::isfinite(d);
      if (type == FieldType::Float) {
        // A float cannot hold 1e300: such a value is refused, not converted.
        ok = ok && std::abs(d) <= std::numeric_limits<float>::max();
        return ok ? static_cast<float>(d) : 0.0f;
      }
      return d;
    }
    case FieldType::Int: {
      int i = 0;
      whole(i);
      return i;
    }
    case FieldType::Long: {
      int64_t l = 0;
      whole(l);
      return l;
    }
    case FieldType::String:
      return value;
    case FieldType::DateTime: {
      SettingsDateTime date;
      ok = parseDate(value, date);
      return date;
    }
  }
  ok = false;
  return 0;
}

// Starts from the built-in defaults in key order, so an index equals slot(key), then lets asset
// entries replace them; with duplicate entries the last valid one wins. Values set earlier are
// dropped from the cache, and nothing is read from the store until Load.
void PrefsSettings::Init(engine::Engine& engine, const PrefsSettingsAsset* asset) {
  State& s = engine.slot<State>();
  s.store = &engine.store();
  s.defaults.clear();
  for (int i = 0; i < kKeyCount; ++i) s.defaults.push_back(builtInDefault(static_cast<Key>(i)));
  if (asset)
    for (const auto& entry : asset->entries) {
      if (!validKey(entry.key)) continue;
      bool ok = false;
      Value value = parse(TypeOf(entry.key), entry.value, ok);
      if (ok)
        s.defaults[slot(entry.key)] = std::move(value);
      else
        engine::logError(asset->name + ": the default of " + Name(entry.key) + " (\"" +
                         entry.value + "\") is not a value of its type; the built-in one is used");
    }
  s.values = s.defaults;
}

void PrefsSettings::Load() {
  State& s = state();
  if (!s.store) return;
  for (int i = 0; i < kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    const std::string name = StorageKey(key);
    auto entry = s.store->entry(name);
    if (!entry) continue;
    using Kind = engine::KeyValueStore::Kind;
    const FieldType type = TypeOf(key);
    bool ok = false;
    Value value;
    // The stored kind must match as well: an Int key held as a float is refused, not converted. On
    // a refusal the cached entry stays as it was, which straight after Init is the default.
    if (type == FieldType::Int && entry->kind == Kind::Int) {
      value = entry->intValue;
      ok = true;
    } else if (type == FieldType::Float && entry->kind == Kind::Float) {
      value = entry->floatValue;
      ok = true;
    } else if (type != FieldType::Int && type != FieldType::Float && entry->kind == Kind::String) {
      value = parse(type, entry->stringValue, ok);
    }
    if (ok)
      s.values[slot(key)] = std::move(value);
    else
      engine::logError("PrefsSettings: the stored \"" + name +
                       "\" is not a value of its type; the default is used");
  }
}

template <class T>
T PrefsSettings::get(Key key, FieldType type) {
  if (!validKey(key) || TypeOf(key) != type) throw SettingsTypeError();
  State& s = state();
  if (s.values.empty()) {  // used before Init: the built-in defaults
    for (int i = 0; i < kKeyCount; ++i) s.values.push_back(builtInDefault(static_cast<Key>(i)));
    // RemoveKey reads defaults whenever values is filled, so the two have to be filled together.
    s.defaults = s.values;
  }
  return std::get<T>(s.values[slot(key)]);
}

// The cache is updated before write is called because write takes the value from there. Before
// Init there is no store, so the new value lives in the cache alone.
template <class T>
void PrefsSettings::set(Key key, FieldType type, T value) {
  if (!validKey(key) || TypeOf(key) != type) throw SettingsTypeError();
  State& s = state();
  get<T>(key, type);  // makes the cache
  s.values[slot(key)] = std::move(value);
  write(key);
}

void PrefsSettings::write(Key key) {
  State& s = state();
  if (!s.store) return;
  const std::string name = StorageKey(key);
  const Value& value = s.values[slot(key)];
  switch (TypeOf(key)) {
    case FieldType::Int:
      s.store->SetInt(name, std::get<int>(value));
      break;
    case FieldType::Float:
      s.store->SetFloat(name, std::get<float>(value));
      break;
    // Types other than int and float go out as text, in the form that Load hands to parse.
    default:
      s.store->SetString(name, text(value));
      break;
  }
}

bool PrefsSettings::GetBool(Key key) { return get<bool>(key, FieldType::Bool); }
void PrefsSettings::SetBool(Key key, bool value) { set<bool>(key, FieldType::Bool, value); }
float PrefsSettings::GetFloat(Key key) { return get<float>(key, FieldType::Float); }
void PrefsSettings::SetFloat(Key key, float value) { set<float>(key, FieldType::Float, value); }
int PrefsSettings::GetInt(Key key) { return get<int>(key, FieldType::Int); }
void PrefsSettings::SetInt(Key key, int value) { set<int>(key, FieldType::Int, value); }
int64_t PrefsSettings::GetLong(Key key) { return get<int64_t>(key, FieldType::Long); }
void PrefsSettings::SetLong(Key key, int64_t value) { set<int64_t>(key, FieldType::Long, value); }
std::string PrefsSettings::GetString(Key key) { return get<std::string>(key, FieldType::String); }
void PrefsSettings::SetString(Key key, const std::string& value) {
  set<std::string>(key, FieldType::String, value);
}
SettingsDateTime PrefsSettings::GetDateTime(Key key) {
  return get<SettingsDateTime>(key, FieldType::DateTime);
}
void PrefsSettings::SetDateTime(Key key, SettingsDateTime value) {
  set<SettingsDateTime>(key, FieldType::DateTime, value);
}
double PrefsSettings::GetDouble(Key key) { return get<double>(key, FieldType::Double); }
void PrefsSettings::SetDouble(Key key, double value) { set<double>(key, FieldType::Double, value); }

bool PrefsSettings::HasKey(Key key) {
  State& s = state();
  return validKey(key) && s.store && s.store->HasKey(StorageKey(key));
}

void PrefsSettings::RemoveKey(Key key) {
  State& s = state();
  if (!validKey(key)) return;
  if (s.store) s.store->DeleteKey(StorageKey(key));
  if (!s.values.empty()) s.values[slot(key)] = s.defaults[slot(key)];
}

// Defaults are written too, so a key never set ends up stored, and a later Load prefers that value
// to a changed default.
void PrefsSettings::Save() {
  State& s = state();
  if (s.values.empty()) return;
  for (int i = 0; i < kKeyCount; ++i) write(static_cast<Key>(i));
}

}  // namespace puzzle
