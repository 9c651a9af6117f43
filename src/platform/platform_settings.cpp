/*
 * Keeps a process-wide catalogue of setting keys, with their defaults and accepted values, and a
 * per-instance map of current values as text. Registration code fills the static maps; the
 * constructor copies the defaults, so a key declared statically afterwards is missing from an
 * existing instance. set() passes values through check() before storing them, and the typed
 * getters parse the stored text on each call. Keys under a family prefix need no declaration of
 * their own.
 */
#include "platform/platform_settings.h"

#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

std::string quote(const std::string& text) { return "\"" + text + "\""; }

std::string describe(const PlatformSettings::Accepts& accepts) {
  if (accepts.number) {
    std::ostringstream out;
    out << "a number from " << accepts.minimum << " to " << accepts.maximum;
    return out.str();
  }
  std::string out;
  for (const auto& choice : accepts.choices) out += (out.empty() ? "" : "|") + choice;
  return out;
}

}  // namespace

std::map<std::string, std::pair<std::string, std::string>>& PlatformSettings::declarations() {
  // Built on first use, so declarations can arrive before any instance exists.
  static std::map<std::string, std::pair<std::string, std::string>> all;
  return all;
}

std::map<std::string, std::string>& PlatformSettings::families() {
  static std::map<std::string, std::string> all;
  return all;
}

std::map<std::string, PlatformSettings::Accepts>& PlatformSettings::accepted() {
  static std::map<std::string, Accepts> all;
  return all;
}

void PlatformSettings::declareKey(const std::string& key, const std::string& defaultValue,
                                  const std::string& meaning, std::vector<std::string> choices) {
  // A second declaration keeps the first default and meaning, while a non-empty choice list
  // replaces the earlier one.
  declarations().emplace(key, std::make_pair(defaultValue, meaning));
  if (!choices.empty()) accepted()[key].choices = std::move(choices);
}

void PlatformSettings::declareNumber(const std::string& key, const std::string& defaultValue,
                                     const std::string& meaning, double minimum, double maximum) {
  declarations().emplace(key, std::make_pair(defaultValue, meaning));
  accepted()[key] = Accepts{{}, true, minimum, maximum};
}

void PlatformSettings::declareFamily(const std::string& prefix, const std::string& meaning) {
  families().emplace(prefix, meaning);
}

// The key must be longer than the prefix: with the family "remote.value.", "remote.value.speed"
// belongs to it and "remote.value." alone does not.
bool PlatformSettings::inFamily(const std::string& key) {
  for (const auto& [prefix, meaning] : families())
    if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

std::string PlatformSettings::knownList() {
  std::string out;
  for (const auto& [key, entry] : declarations()) {
    out += "\n    " + key + " (default " + quote(entry.first);
    if (auto it = accepted().find(key); it != accepted().end()) out += "; " + describe(it->second);
    out += "): " + entry.second;
  }
  for (const auto& [prefix, meaning] : families()) out += "\n    " + prefix + "KEY: " + meaning;
  return out;
}

std::string PlatformSettings::check(const std::string& key, const std::string& value) {
  // Family keys pass with any value, even an empty one.
  if (inFamily(key)) return "";
  if (!declarations().count(key))
    return "unknown platform setting " + quote(key) + "; known:" + knownList();
  auto it = accepted().find(key);
  // A declared key without an entry in accepted() takes any text.
  if (it == accepted().end()) return "";
  const Accepts& accepts = it->second;
  if (accepts.number) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // strtod must consume the whole text: "0.5x" stops at the "x" and is refused. NaN fails both
    // comparisons, so it is refused too.
    if (!value.empty() && end && !*end && number >= accepts.minimum && number <= accepts.maximum)
      return "";
  } else {
    for (const auto& choice : accepts.choices)
      if (choice == value) return "";
  }
  return "platform setting " + key + " takes " + describe(accepts) + ", got " + quote(value);
}

PlatformSettings::PlatformSettings(engine::Engine&) {
  for (auto& [key, entry] : declarations()) values_[key] = entry.first;
}

void PlatformSettings::declare(const std::string& key, const std::string& defaultValue,
                               const std::string& meaning) {
  declarations().emplace(key, std::make_pair(defaultValue, meaning));
  // Leaves a value that is already set untouched; only a new key receives the default.
  values_.emplace(key, defaultValue);
}

bool PlatformSettings::set(const std::string& key, const std::string& value) {
  // The key must exist in this instance, not just in the static catalogue, unless a family covers
  // it.
  if (!values_.count(key) && !inFamily(key)) return false;
  if (!check(key, value).empty()) return false;
  values_[key] = value;
  return true;
}

std::string PlatformSettings::get(const std::string& key) const {
  auto it = values_.find(key);
  // An unknown key reads as empty text, which getBool() turns into false and getNumber() into 0.
  return it == values_.end() ? std::string() : it->second;
}

bool PlatformSettings::getBool(const std::string& key) const {
  const std::string v = get(key);
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

double PlatformSettings::getNumber(const std::string& key) const {
  return std::strtod(get(key).c_str(), nullptr);
}

std::vector<std::string> PlatformSettings::keys() const {
  std::vector<std::string> out;
  for (auto& [key, value] : values_) out.push_back(key);
  return out;
}

std::map<std::string, std::string> PlatformSettings::withPrefix(const std::string& prefix) const {
  std::map<std::string, std::string> out;
  // The map is sorted, so keys sharing a prefix are adjacent and the loop can stop at the first
  // one without it. "remote.value.speed" comes out under "speed".
  for (auto it = values_.lower_bound(prefix);
       it != values_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    out[it->first.substr(prefix.size())] = it->second;
  return out;
}

}  // namespace platform
