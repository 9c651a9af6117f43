#pragma once
// Stand-in for the analytics service's client library: the dependency check that must pass
// before the service is used, and event logging with typed, ordered parameters under the
// service's naming rules. Every accepted event is kept, with its parameters in order and the
// game and real time it was logged at, in "analytics.db" in the player's profile (in memory
// without one), as the real library's local queue keeps them until upload.
//
// Settings: "analytics.dependencies available|unavailable", "analytics.threads worker|main".
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "platform/callback_thread.h"
#include "platform/local_database.h"

namespace platform {

class PlatformSettings;

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther
};
const char* dependencyStatusName(DependencyStatus status);

// One event parameter: a text, a 64-bit integer or a 64-bit float.
struct Parameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
  // The value as text: integers in decimal, floats in the shortest form that reads back exactly.
  std::string text() const;
  bool operator==(const Parameter&) const = default;
};

struct LoggedEvent {
  int64_t id = 0;
  std::string name;
  std::vector<Parameter> parameters;
  double gameSeconds = 0;  // the engine's game time when it was logged
  double realSeconds = 0;  // real time since the game started
  int64_t utcMillis = 0;   // the wall clock
};

// What the service made of an event. `problem` says why it was refused, or which parameters it
// dropped when the event itself was kept.
struct LogResult {
  bool accepted = false;
  std::string problem;
};

// The service's naming rules: 1 to 40 letters, digits and underscores, starting with a letter,
// without the reserved prefixes "firebase_", "google_" and "ga_"; event names also not one of
// the names the service logs itself. Empty when `name` is valid, else why not.
std::string eventNameProblem(const std::string& name);
std::string parameterNameProblem(const std::string& name);

class AnalyticsService : public engine::System {
 public:
  static constexpr size_t kMaxNameLength = 40;
  static constexpr size_t kMaxParameters = 25;
  static constexpr size_t kMaxTextLength = 100;

  explicit AnalyticsService(engine::Engine& engine);
  ~AnalyticsService() override;

  // Checks the service's dependencies on the device; `done` runs on the service's thread.
  void checkAndFixDependencies(std::function<void(DependencyStatus)> done);
  // An event with an invalid name is refused whole; an invalid parameter (bad name, text over
  // 100 characters, more than 25) is dropped and the event kept.
  LogResult logEvent(const std::string& name, std::vector<Parameter> parameters = {});

  // The events logged since this run began, or since forgetSeen, read back from the queue.
  std::vector<LoggedEvent> events();
  void forgetSeen();
  bool onDisk() const { return database_.onDisk(); }

  // The thread it answers on (a test may let it run without the frame waiting for it).
  CallbackThread& callbacks() { return callbacks_; }

  void beginFrame() override;
  void endFrame() override { writeQueued(); }

 private:
  void writeQueued();

  engine::Engine& engine_;
  PlatformSettings& settings_;
  LocalDatabase database_;
  std::vector<LoggedEvent> queued_;
  int64_t nextId_ = 1;
  int64_t seenUpTo_ = 0;
  CallbackThread callbacks_;  // last: joined before anything it may touch is gone
};

}  // namespace platform
