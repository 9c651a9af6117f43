/*
 * Gathers the ad keys from two sources, with the environment taking precedence over a JSON file.
 * The constructor settles the file's path and reads it once into fromFile_; get() then looks up
 * the variable at each call and falls back to that map. A fault in the file is logged rather than
 * thrown, so the environment stays usable with a bad file.
 */
#include "platform/secrets.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "platform/local_database.h"

namespace platform {

namespace {

constexpr SecretName kKnown[] = {kApplovinSDKKey, kAppsFlyerDevKey};
constexpr off_t kLargestFile = 64 * 1024;

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

Secrets::Secrets(engine::Engine& engine) {
  if (const char* named = environment("PAWPRINT_SECRETS"))
    file_ = named;
  else
    file_ = profileFile(engine, "secrets.json");
  readFile();
}

void Secrets::readFile() {
  if (file_.empty()) return;
  struct stat info {};
  if (::stat(file_.c_str(), &info) != 0) return;  // no file: the environment alone
  const auto fault = [&](const std::string& what) {
    engine::logError("secrets file " + file_ + ": " + what);
  };
  // Checked before opening, since reading a pipe or a device could block or never end.
  if (!S_ISREG(info.st_mode)) return fault("not a regular file; it is not read");
  if (info.st_mode & (S_IRWXG | S_IRWXO))
    fault("other users can read it; make it readable by its owner alone (chmod 600)");
  // A file of exactly 65536 bytes still passes.
  if (info.st_size > kLargestFile) return fault("larger than 64 KiB; it is not read");
  std::ifstream in(file_, std::ios::binary);
  if (!in.is_open()) return fault("could not be opened");
  std::ostringstream text;
  text << in.rdbuf();
  // The parser's own message quotes the text it stopped at, which may be a key, so it is not
  // passed on.
  const nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
  // With exceptions switched off, a syntax error comes back as a discarded value, so it is caught
  // here together with valid JSON of the wrong shape.
  if (parsed.is_discarded() || !parsed.is_object())
    return fault("not a JSON object of names to texts; it is not read");
  for (const auto& [name, value] : parsed.items()) {
    bool known = false;
    for (const SecretName& secret : kKnown) known = known || name == secret.name;
    if (!known) {
      fault("unknown name \"" + name + "\" is ignored (known: ApplovinSDKKey, AppsFlyerDevKey)");
      continue;
    }
    if (!value.is_string()) {
      fault("\"" + name + "\" is not a text; it is ignored");
      continue;
    }
    // An empty text is kept here too; get() treats it as absent.
    fromFile_[name] = value.get<std::string>();
  }
}

std::optional<std::string> Secrets::get(const SecretName& secret) const {
  if (const char* value = environment(secret.environment)) return std::string(value);
  auto it = fromFile_.find(secret.name);
  if (it == fromFile_.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

}  // namespace platform
