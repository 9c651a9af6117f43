/*
 * Checks analytics events against naming and size rules, queues the accepted ones in memory and
 * moves them to a local database. logEvent only appends to the queue; writeQueued empties it in
 * one transaction at the end of a frame, when the log is read back or forgotten, and on
 * destruction. Ids continue from the highest one stored, and a "seen" mark separates the events
 * this run reports from older rows in the same database. Answers to the dependency check travel
 * apart from this, through the callback thread that beginFrame pumps.
 */
#include "platform/analytics.h"

#include <array>
#include <charconv>

#include "engine/core/log.h"
#include "platform/platform_settings.h"

namespace platform {

namespace {

// These numbers are stored in the `kind` column and tell events() how to read `value` back.
// Renumbering them would make rows already in a profile's database read as the wrong type.
constexpr int kText = 0;
constexpr int kInteger = 1;
constexpr int kFloat = 2;

// `value` is declared without a type so that a text, an integer or a float can each be stored as
// it is bound. The key (event, position) keeps an event's parameters distinct and in order, even
// when two share a name.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
    " game_seconds REAL NOT NULL, real_seconds REAL NOT NULL, utc_millis INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS parameters(event INTEGER NOT NULL, position INTEGER NOT NULL,"
    " name TEXT NOT NULL, kind INTEGER NOT NULL, value, PRIMARY KEY(event, position));";

// Names the service logs itself; an app may not.
constexpr std::array kReservedEvents = {"ad_activeview",
                                        "ad_click",
                                        "ad_exposure",
                                        "ad_query",
                                        "ad_reward",
                                        "adunit_exposure",
                                        "app_background",
                                        "app_clear_data",
                                        "app_exception",
                                        "app_remove",
                                        "app_store_refund",
                                        "app_store_subscription_cancel",
                                        "app_store_subscription_convert",
                                        "app_store_subscription_renew",
                                        "app_uninstall",
                                        "app_update",
                                        "app_upgrade",
                                        "dynamic_link_app_open",
                                        "dynamic_link_app_update",
                                        "dynamic_link_first_open",
                                        "error",
                                        "first_open",
                                        "first_visit",
                                        "in_app_purchase",
                                        "notification_dismiss",
                                        "notification_foreground",
                                        "notification_open",
                                        "notification_receive",
                                        "os_update",
                                        "session_start",
                                        "session_start_with_rollout",
                                        "user_engagement"};
// Each prefix includes its underscore, so "ga_level" is refused while "game_start" passes. The
// comparison is case-sensitive.
constexpr std::array kReservedPrefixes = {"firebase_", "google_", "ga_"};

// Plain ASCII ranges keep the answer independent of the locale; accented letters do not count as
// letters.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the first rule broken, or an empty string for a valid name. The empty check has to come
// first because name[0] is read below.
std::string nameProblem(const std::string& name) {
  if (name.empty()) return "the name is empty";
  // The size is in bytes: 40 passes, 41 is refused.
  if (name.size() > AnalyticsService::kMaxNameLength)
    return "the name has " + std::to_string(name.size()) + " characters, more than " +
           std::to_string(AnalyticsService::kMaxNameLength);
  if (!isLetter(name[0])) return "the name does not start with a letter";
  for (char c : name)
    if (!isLetter(c) && !isDigit(c) && c != '_')
      return std::string("the name has the character '") + c +
             "'; only letters, digits and '_' are allowed";
  for (const char* prefix : kReservedPrefixes)
    if (name.rfind(prefix, 0) == 0) return std::string("the prefix \"") + prefix + "\" is reserved";
  return "";
}

}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, compilers can
  // warn when a new status is left out.
  return "UnavailableOther";
}

std::string Parameter::text() const {
  if (auto* t = std::get_if<std::string>(&value)) return *t;
  if (auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  char buffer[32];
  // Without a format or precision, to_chars writes the shortest digits that read back to the same
  // double, whatever the locale: 0.1 gives "0.1" and 5.0 gives "5". 32 characters are enough for
  // any double in this form.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
  return error == std::errc() ? std::string(buffer, end) : std::string("nan");
}

std::string eventNameProblem(const std::string& name) {
  if (std::string problem = nameProblem(name); !problem.empty()) return problem;
  // Only exact matches are refused, and only for events: "error" cannot name an event but can name
  // a parameter.
  for (const char* reserved : kReservedEvents)
    if (name == reserved) return "\"" + name + "\" is a name the service logs itself";
  return "";
}

std::string parameterNameProblem(const std::string& name) { return nameProblem(name); }

AnalyticsService::AnalyticsService(engine::Engine& engine)
    : engine_(engine),
      settings_(engine.system<PlatformSettings>()),
      database_(profileFile(engine, "analytics.db"), kSchema,
                {"SELECT id, name, game_seconds, real_seconds, utc_millis FROM events",
                 "SELECT event, position, name, kind, value FROM parameters"},
                [](const std::string& line) { engine::logError("analytics: " + line); }) {
  // max(id) is NULL on an empty table, which coalesce turns into 0, so the first id is 1. If the
  // highest stored id is 41, new events start at 42 and events() leaves out 41 and below.
  LocalDatabase::Query last(database_, "SELECT coalesce(max(id), 0) FROM events");
  if (last.next()) seenUpTo_ = last.integer(0);
  nextId_ = seenUpTo_ + 1;
}

// Saves what was logged after the last endFrame; the database member is still open while this body
// runs.
AnalyticsService::~AnalyticsService() { writeQueued(); }

void AnalyticsService::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  const DependencyStatus status = settings_.get("analytics.dependencies") == "unavailable"
                                      ? DependencyStatus::UnavailableMissing
                                      : DependencyStatus::Available;
  // The status is settled now and captured by value, so a later change of the setting does not
  // alter this answer.
  callbacks_.post(engine_.clock().realSeconds(),
                  [done = std::move(done), status] { done(status); });
}

LogResult AnalyticsService::logEvent(const std::string& name, std::vector<Parameter> parameters) {
  LogResult result;
  if (settings_.get("analytics.dependencies") == "unavailable") {
    result.problem = "the service is not available on this device";
    return result;
  }
  if (std::string problem = eventNameProblem(name); !problem.empty()) {
    result.problem = "event \"" + name + "\" refused: " + problem;
    return result;
  }
  // Parameters keep their order, and their index in `kept` becomes the stored position, so dropped
  // ones leave no gaps.
  std::vector<Parameter> kept;
  for (auto& parameter : parameters) {
    std::string problem = parameterNameProblem(parameter.name);
    // The limit counts parameters kept so far, not those passed in: of 26 with one bad name first,
    // the other 25 all stay.
    if (problem.empty() && kept.size() == kMaxParameters)
      problem = "more than " + std::to_string(kMaxParameters) + " parameters";
    if (auto* text = std::get_if<std::string>(&parameter.value);
        problem.empty() && text && text->size() > kMaxTextLength)
      problem = "its text has more than " + std::to_string(kMaxTextLength) + " characters";
    if (problem.empty()) {
      kept.push_back(std::move(parameter));
    } else {
      // Only a kept parameter is moved from, so the name is still intact here. Several problems
      // are joined with "; ".
      result.problem += (result.problem.empty() ? "" : "; ") + std::string("parameter \"") +
                        parameter.name + "\" dropped: " + problem;
    }
  }
  LoggedEvent event;
  // Ids are taken only after the event is accepted, so a refused event uses none.
  event.id = nextId_++;
  event.name = name;
  event.parameters = std::move(kept);
  event.gameSeconds = engine_.time().time;
  event.realSeconds = engine_.time().unscaledTime;
  event.utcMillis = engine_.clock().utcMillis();
  queued_.push_back(std::move(event));
  result.accepted = true;
  return result;
}

void AnalyticsService::writeQueued() {
  if (queued_.empty()) return;
  // One transaction holds the events and their parameters, so an event is not stored without its
  // parameters if the commit fails.
  database_.run("BEGIN");
  {
    // Both statements are prepared once and reused for each row; the inner block destroys them
    // before COMMIT runs.
    LocalDatabase::Query event(database_,
                               "INSERT INTO events(id, name, game_seconds, real_seconds, "
                               "utc_millis) VALUES(?1, ?2, ?3, ?4, ?5)");
    LocalDatabase::Query parameter(
        database_,
        "INSERT INTO parameters(event, position, name, kind, value) VALUES(?1, ?2, ?3, ?4, ?5)");
    for (const auto& e : queued_) {
      event.reset();
      event.bind(1, e.id).bind(2, e.name).bind(3, e.gameSeconds).bind(4, e.realSeconds);
      // An INSERT returns no rows; next() is what executes it.
      event.bind(5, e.utcMillis).next();
      for (size_t i = 0; i < e.parameters.size(); ++i) {
        const Parameter& p = e.parameters[i];
        parameter.reset();
        parameter.bind(1, e.id).bind(2, static_cast<int64_t>(i)).bind(3, p.name);
        if (auto* t = std::get_if<std::string>(&p.value))
          parameter.bind(4, int64_t{kText}).bind(5, *t);
        else if (auto* n = std::get_if<int64_t>(&p.value))
          parameter.bind(4, int64_t{kInteger}).bind(5, *n);
        else
          parameter.bind(4, int64_t{kFloat}).bind(5, std::get<double>(p.value));
        parameter.next();
      }
    }
  }
  // The queue is cleared only after a successful commit. Otherwise the rollback removes the
  // partial rows, so the retry can insert the same ids without a key conflict.
  if (database_.run("COMMIT")) {
    queued_.clear();
  } else {
    database_.run("ROLLBACK");  // kept queued: the next frame tries again
  }
}

std::vector<LoggedEvent> AnalyticsService::events() {
  writeQueued();
  std::vector<LoggedEvent> out;
  LocalDatabase::Query events(database_,
                              "SELECT id, name, game_seconds, real_seconds, utc_millis FROM "
                              "events WHERE id > ?1 ORDER BY id");
  events.bind(1, seenUpTo_);
  while (events.next()) {
    LoggedEvent e;
    e.id = events.integer(0);
    e.name = events.text(1);
    e.gameSeconds = events.real(2);
    e.realSeconds = events.real(3);
    e.utcMillis = events.integer(4);
    out.push_back(std::move(e));
  }
  LocalDatabase::Query parameters(database_,
                                  "SELECT event, name, kind, value FROM parameters WHERE event > "
                                  "?1 ORDER BY event, position");
  parameters.bind(1, seenUpTo_);
  // Both results are sorted by event id, so one forward pass pairs them. With events 42, 43 and 45
  // and parameter rows for 42, 42 and 45, `at` stays at 0 twice, then steps over 43 to 2.
  size_t at = 0;
  while (parameters.next()) {
    const int64_t id = parameters.integer(0);
    while (at < out.size() && out[at].id < id) ++at;
    // A parameter row with no matching event in the list is skipped.
    if (at == out.size() || out[at].id != id) continue;
    Parameter p;
    p.name = parameters.text(1);
    switch (parameters.integer(2)) {
      case kInteger:
        p.value = parameters.integer(3);
        break;
      case kFloat:
        p.value = parameters.real(3);
        break;
      default:
        p.value = parameters.text(3);
    }
    out[at].parameters.push_back(std::move(p));
  }
  // Queued events a failed write left behind are still the service's.
  for (const auto& e : queued_)
    if (e.id > seenUpTo_) out.push_back(e);
  // Ids still queued are higher than those already written, so the list stays in id order.
  return out;
}

void AnalyticsService::forgetSeen() {
  writeQueued();
  // Deletes nothing; it only moves the mark to the last id given out. Events whose write failed
  // are covered too: they are still stored later, but events() no longer returns them.
  seenUpTo_ = nextId_ - 1;
}

void AnalyticsService::beginFrame() {
  // The thread mode is worked out from the settings again each frame.
  callbacks_.pump(engine_.clock().realSeconds(), CallbackThread::modeFor(settings_));
}

}  // namespace platform
