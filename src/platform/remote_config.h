#pragma once
// Stand-in for the remote-configuration service's client library: defaults registered by the
// app, a fetch from the server that a cache age can answer from the last fetch, activation of
// what was fetched, and typed reads. Server values are the settings "remote.value.KEY"; the
// fetch fails with "remote.fetch fail" or without network ("network offline") and takes
// "remote.latency" seconds of real time. Fetched and activated values and the time of the last
// good fetch are kept in "remote_config.db" in the player's profile, so a later run starts from
// them as on a device.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "platform/callback_thread.h"
#include "platform/local_database.h"
#include "platform/remote_defaults.h"

namespace platform {

class PlatformSettings;

enum class ValueSource { Static, Default, Remote };

// A value as the library hands it out. The conversions fail (empty) where the library's throw;
// a key with neither a server value nor a default reads as false, 0 or "".
struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::Static;
  std::optional<bool> asBool() const;
  std::optional<int64_t> asLong() const;
  std::optional<double> asDouble() const;
  const std::string& asString() const { return text; }
};

struct FetchResult {
  bool succeeded = false;
  bool fromCache = false;  // answered by a fetch younger than the cache age
  std::string problem;     // why it failed
};

class RemoteConfigService : public engine::System {
 public:
  explicit RemoteConfigService(engine::Engine& engine);
  ~RemoteConfigService() override;

  // Each `done` runs on the service's thread.
  void setDefaults(const RemoteDefaults& defaults, std::function<void()> done);
  // Asks the server unless the last good fetch is younger than `cacheExpirationSeconds` (a
  // wall clock set back makes it older, not younger).
  void fetch(double cacheExpirationSeconds, std::function<void(FetchResult)> done);
  // Makes the fetched values the active ones; `done(true)` when there was anything new.
  void activate(std::function<void(bool activated)> done);
  // Active server value, else default, else a static empty value. Any thread.
  ConfigValue getValue(const std::string& key) const;

  // The thread it answers on (a test may let it run without the frame waiting for it).
  CallbackThread& callbacks() { return callbacks_; }

  void beginFrame() override;

 private:
  void load();
  void save(const char* layer, const std::map<std::string, std::string>& values);
  void saveState();

  engine::Engine& engine_;
  PlatformSettings& settings_;
  mutable std::mutex mutex_;  // the service's state, which its thread changes
  std::map<std::string, std::string> defaults_, fetched_, active_;
  bool fetchedPending_ = false;
  int64_t lastGoodFetchUtc_ = 0;
  bool everFetched_ = false;
  std::mutex problemsMutex_;
  std::vector<std::string> problems_;
  LocalDatabase database_;
  CallbackThread callbacks_;  // last: joined before anything it may touch is gone
};

}  // namespace platform
