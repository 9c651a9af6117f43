#pragma once
// The ad networks' keys (the MAX SDK key, the attribution service's developer key): secrets kept
// out of the game's data and out of the repository. Each comes from its environment variable or
// else from a JSON file of name -> text: the file PAWPRINT_SECRETS names, else "secrets.json" in
// the player's profile folder. Read once, when first asked for. A value is never logged; a
// problem names the file and the key only.
#include <map>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace platform {

struct SecretName {
  const char* name;         // the key in the file, and the ad layer's field name
  const char* environment;  // the variable that overrides the file
};
inline constexpr SecretName kApplovinSDKKey{"ApplovinSDKKey", "PAWPRINT_APPLOVIN_SDK_KEY"};
inline constexpr SecretName kAppsFlyerDevKey{"AppsFlyerDevKey", "PAWPRINT_APPSFLYER_DEV_KEY"};

class Secrets : public engine::System {
 public:
  explicit Secrets(engine::Engine& engine);

  // Empty when neither the environment nor the file gives a non-empty value.
  std::optional<std::string> get(const SecretName& secret) const;
  // Where the file was looked for; empty without a profile and without PAWPRINT_SECRETS.
  const std::string& file() const { return file_; }

 private:
  void readFile();

  std::string file_;
  std::map<std::string, std::string> fromFile_;
};

}  // namespace platform
