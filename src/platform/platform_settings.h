#pragma once
// Behaviour settings of the platform stand-ins (ad fill, consent status, remote values, review
// outcomes...). Each stand-in declares its keys with a default and a one-line meaning; play
// scripts set them with `platform KEY VALUE`, the desktop game from a settings file.
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace platform {

class PlatformSettings : public engine::System {
 public:
  explicit PlatformSettings(engine::Engine&);

  // Declares a key (stand-ins call this when they are made); declaring again keeps the value.
  void declare(const std::string& key, const std::string& defaultValue, const std::string& meaning);
  bool known(const std::string& key) const { return values_.count(key) > 0; }
  // False when the key is unknown.
  bool set(const std::string& key, const std::string& value);
  std::string get(const std::string& key) const;
  bool getBool(const std::string& key) const;
  double getNumber(const std::string& key) const;
  std::vector<std::string> keys() const;

  // Keys declared by every stand-in, so scripts can set them before the stand-in exists.
  static std::map<std::string, std::pair<std::string, std::string>>& declarations();

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace platform
