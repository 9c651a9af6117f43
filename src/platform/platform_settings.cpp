#include "platform/platform_settings.h"

#include <cstdlib>

namespace platform {

std::map<std::string, std::pair<std::string, std::string>>& PlatformSettings::declarations() {
  static std::map<std::string, std::pair<std::string, std::string>> all;
  return all;
}

PlatformSettings::PlatformSettings(engine::Engine&) {
  for (auto& [key, entry] : declarations()) values_[key] = entry.first;
}

void PlatformSettings::declare(const std::string& key, const std::string& defaultValue,
                               const std::string& meaning) {
  declarations().emplace(key, std::make_pair(defaultValue, meaning));
  values_.emplace(key, defaultValue);
}

bool PlatformSettings::set(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  it->second = value;
  return true;
}

std::string PlatformSettings::get(const std::string& key) const {
  auto it = values_.find(key);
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

}  // namespace platform
