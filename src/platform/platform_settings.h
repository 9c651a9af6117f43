#pragma once
// Behaviour settings of the platform stand-ins (ad fill, consent status, remote values, review
// outcomes...). Each stand-in declares its keys with a default, a one-line meaning and the values
// it takes, at type registration; play scripts set them with `platform KEY VALUE`, the desktop
// game with `--platform KEY=VALUE`.
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace platform {

class PlatformSettings : public engine::System {
 public:
  explicit PlatformSettings(engine::Engine&);

  // What a declared key takes: one of `choices`, a number from `minimum` to `maximum`, or any
  // text when neither is given.
  struct Accepts {
    std::vector<std::string> choices;
    bool number = false;
    double minimum = 0, maximum = 0;
  };

  // Declares a key (stand-ins call this when they are made); declaring again keeps the value.
  void declare(const std::string& key, const std::string& defaultValue, const std::string& meaning);
  bool known(const std::string& key) const { return values_.count(key) > 0 || inFamily(key); }
  // False when the key is unknown or the value is not one it takes.
  bool set(const std::string& key, const std::string& value);
  std::string get(const std::string& key) const;
  bool getBool(const std::string& key) const;
  double getNumber(const std::string& key) const;
  std::vector<std::string> keys() const;
  // Every key set under `prefix` (a family such as "remote.value."), by the rest of its name.
  std::map<std::string, std::string> withPrefix(const std::string& prefix) const;

  // Keys declared by every stand-in (key -> default, meaning), so scripts can set them before
  // the stand-in exists.
  static std::map<std::string, std::pair<std::string, std::string>>& declarations();
  // Families of keys (prefix -> meaning): "remote.value." takes "remote.value.ANY_NAME".
  static std::map<std::string, std::string>& families();
  static std::map<std::string, Accepts>& accepted();
  // Registration-time declarations.
  static void declareKey(const std::string& key, const std::string& defaultValue,
                         const std::string& meaning, std::vector<std::string> choices = {});
  static void declareNumber(const std::string& key, const std::string& defaultValue,
                            const std::string& meaning, double minimum, double maximum);
  static void declareFamily(const std::string& prefix, const std::string& meaning);
  // Empty when KEY VALUE is a setting the stand-ins take; otherwise what is wrong (an unknown
  // key's message lists the known ones).
  static std::string check(const std::string& key, const std::string& value);
  // One line per known key and family: "key (default "x"; a|b): meaning".
  static std::string knownList();

 private:
  static bool inFamily(const std::string& key);
  std::map<std::string, std::string> values_;
};

}  // namespace platform
