/*
 * Serves configuration values from three layers: defaults, values fetched from the simulated
 * server, and active values. A fetch fills only the fetched layer; activate() copies it to the
 * active one, which getValue() prefers over the defaults. Work is posted to the callback queue
 * that beginFrame() pumps, and the layers are shared with its thread under mutex_. The fetched and
 * active layers, the pending flag and the last fetch time are written to SQLite as they change and
 * read back by the constructor, while defaults must be set again in each run.
 */
#include "platform/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "platform/platform_settings.h"

namespace platform {

namespace {

// The primary key spans layer and key, so one key can have a fetched and an active row side by
// side.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS config(layer TEXT NOT NULL, key TEXT NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(layer, key)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS state(name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
    " WITHOUT ROWID;";

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::optional<bool> ConfigValue::asBool() const {
  // A static value has empty text, which asLong() and asDouble() would otherwise reject, so the
  // source is tested first.
  if (source == ValueSource::Static) return false;
  const std::string t = lower(text);
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  // Empty text from a server or a default counts as false. Text in neither list, such as "maybe"
  // or " true" with its space, gives no value.
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  return std::nullopt;
}

std::optional<int64_t> ConfigValue::asLong() const {
  if (source == ValueSource::Static) return 0;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  // The whole text must be one integer that fits 64 bits: "12" gives 12, while "12.5" stops at the
  // point and gives no value, as does an out-of-range number.
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> ConfigValue::asDouble() const {
  if (source == ValueSource::Static) return 0.0;
  // strtod would skip leading white space, so it is refused beforehand.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Left-over characters are refused, and so is "1e999", which overflows to infinity.
  if (*end || !std::isfinite(value)) return std::nullopt;
  return value;
}

RemoteConfigService::RemoteConfigService(engine::Engine& engine)
    : engine_(engine),
      settings_(engine.system<PlatformSettings>()),
      database_(profileFile(engine, "remote_config.db"), kSchema,
                {"SELECT layer, key, value FROM config", "SELECT name, value FROM state"},
                [this](const std::string& line) {
                  // Also reached from the service's thread: the main thread writes the log.
                  std::lock_guard lock(problemsMutex_);
                  // Problems have a lock of their own because save() runs with mutex_ held: taking
                  // mutex_ again here would deadlock when a statement fails.
                  problems_.push_back("remote config: " + line);
                }) {
  // Needs no lock, since no callback has been posted yet.
  load();
}

RemoteConfigService::~RemoteConfigService() = default;

void RemoteConfigService::load() {
  LocalDatabase::Query values(database_, "SELECT layer, key, value FROM config");
  while (values.next()) {
    const std::string layer = values.text(0);
    if (layer == "active") active_[values.text(1)] = values.text(2);
    if (layer == "fetched") fetched_[values.text(1)] = values.text(2);
  }
  LocalDatabase::Query state(database_, "SELECT name, value FROM state");
  while (state.next()) {
    const std::string name = state.text(0);
    if (name == "last_good_fetch_utc") {
      lastGoodFetchUtc_ = state.integer(1);
      // The row's presence is what marks an earlier good fetch; saveState() writes it only when
      // there was one.
      everFetched_ = true;
    }
    if (name == "fetched_pending") fetchedPending_ = state.integer(1) != 0;
  }
}

void RemoteConfigService::save(const char* layer,
                               const std::map<std::string, std::string>& values) {
  // The delete and the inserts share one transaction, so a stored layer is replaced as a whole and
  // keys absent from `values` disappear. The caller holds mutex_.
  database_.run("BEGIN");
  LocalDatabase::Query clear(database_, "DELETE FROM config WHERE layer = ?1");
  clear.bind(1, std::string(layer)).next();
  LocalDatabase::Query insert(database_,
                              "INSERT INTO config(layer, key, value) VALUES(?1, ?2, ?3)");
  for (const auto& [key, value] : values) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    insert.reset();
    insert.bind(1, std::string(layer)).bind(2, key).bind(3, value).next();
  }
  if (!database_.run("COMMIT")) database_.run("ROLLBACK");
}

void RemoteConfigService::saveState() {
  LocalDatabase::Query write(database_, "INSERT OR REPLACE INTO state(name, value) VALUES(?1, ?2)");
  if (everFetched_)
    write.bind(1, std::string("last_good_fetch_utc")).bind(2, lastGoodFetchUtc_).next();
  write.reset();
  write.bind(1, std::string("fetched_pending")).bind(2, int64_t{fetchedPending_ ? 1 : 0}).next();
}

void RemoteConfigService::setDefaults(const RemoteDefaults& defaults, std::function<void()> done) {
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : defaults) texts[key] = remoteText(value);
  callbacks_.post(engine_.clock().realSeconds(),
                  [this, texts = std::move(texts), done = std::move(done)]() mutable {
                    {
                      std::lock_guard lock(mutex_);
                      // Replaces the whole set: keys from an earlier call that are missing in this
                      // one lose their default.
                      defaults_ = std::move(texts);
                    }
                    // Called after the lock is released, because a listener that calls getValue()
                    // would otherwise lock mutex_ twice.
                    if (done) done();
                  });
}

void RemoteConfigService::fetch(double cacheExpirationSeconds,
                                std::function<void(FetchResult)> done) {
  // What the server and the network say is read now, on the main thread; the answer comes on the
  // service's thread after the latency.
  const bool offline = settings_.get("network") == "offline";
  const bool serverFails = settings_.get("remote.fetch") == "fail";
  const double latency = std::max(0.0, settings_.getNumber("remote.latency"));
  std::map<std::string, std::string> server = settings_.withPrefix("remote.value.");
  const int64_t now = engine_.clock().utcMillis();
  // A negative expiration counts as 0, and with 0 the cache never answers, since no age is below
  // it.
  const auto cacheMillis = static_cast<int64_t>(std::max(0.0, cacheExpirationSeconds) * 1000.0);
  callbacks_.post(engine_.clock().realSeconds() + latency,
                  [=, this, server = std::move(server), done = std::move(done)]() mutable {
                    FetchResult result;
                    {
                      std::lock_guard lock(mutex_);
                      const int64_t age = now - lastGoodFetchUtc_;
                      // Decided when the callback runs, so a fetch that finished in the meantime
                      // counts. With an expiration of 3600 seconds the limit is 3,600,000 ms: a
                      // fetch 600,000 ms old answers from the cache. A negative age means the
                      // clock was set back, and the server is asked.
                      if (everFetched_ && age >= 0 && age < cacheMillis) {
                        result.succeeded = true;
                        result.fromCache = true;
                      } else if (offline) {
                        result.problem = "no network connection";
                      } else if (serverFails) {
                        result.problem = "the server did not answer";
                      } else {
                        result.succeeded = true;
                        fetched_ = std::move(server);
                        fetchedPending_ = true;
                        // The time kept is that of the fetch() call, before the latency.
                        lastGoodFetchUtc_ = now;
                        everFetched_ = true;
                        // Values go to disk before the state, so a stop in between leaves the old
                        // fetch time rather than a new time with old values.
                        save("fetched", fetched_);
                        saveState();
                      }
                    }
                    if (done) done(result);
                  });
}

void RemoteConfigService::activate(std::function<void(bool)> done) {
  callbacks_.post(engine_.clock().realSeconds(), [this, done = std::move(done)] {
    bool activated = false;
    {
      std::lock_guard lock(mutex_);
      if (fetchedPending_) {
        // Copied, not moved: fetched_ must still match its stored layer. A second activate()
        // without a new fetch finds the flag cleared and reports false.
        active_ = fetched_;
        fetchedPending_ = false;
        activated = true;
        save("active", active_);
        saveState();
      }
    }
    if (done) done(activated);
  });
}

ConfigValue RemoteConfigService::getValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // Fetched values that are not yet activated are not visible here.
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end())
    return {it->second, ValueSource::Default};
  return {};
}

void RemoteConfigService::beginFrame() {
  {
    std::lock_guard lock(problemsMutex_);
    for (const auto& line : problems_) engine::logError(line);
    problems_.clear();
  }
  // Pumped after problemsMutex_ is released, so callbacks can report problems; those are logged at
  // a later frame.
  callbacks_.pump(engine_.clock().realSeconds(), CallbackThread::modeFor(settings_));
}

}  // namespace platform
