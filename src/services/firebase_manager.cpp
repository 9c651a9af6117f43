/*
 * Runs the Firebase start-up as a chain of asynchronous steps and hands the resulting remote
 * values to the ad layer. InitializeFirebase counts the session and checks dependencies; then
 * defaults are registered, values fetched and activated, and FetchComplete applies them. Each
 * callback is posted to the main thread before it touches the manager or the ad layer.
 * _FirebaseOkToUse turns true once the defaults are registered, and until then the getters return
 * the caller's default. When dependencies fail or fetching is switched off, the chain ends early
 * but still starts attribution and open ads, so the game does not wait for Firebase.
 */
#include "services/firebase_manager.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/store/key_value_store.h"
#include "services/main_thread_queue.h"

namespace services {

namespace {

constexpr const char* kSessionKey = "SDKsessionNumber";
// Twelve hours, 43200 seconds, passed to the fetch as the age up to which cached values count as
// fresh.
constexpr double kCacheExpirationSeconds = 12 * 60 * 60;

// The reset values, kept while no ad layer is attached (a scene without ads, a test).
class OwnSettings : public AdLayer {
 public:
  RemoteSettings remoteSettings() const override { return settings_; }
  void applyRemoteSettings(const RemoteSettings& settings) override { settings_ = settings; }
  bool getValuesFromFirebase() const override { return getValues_; }
  // dependenciesChecked calls this after a failure; getValuesFromFirebase then answers false.
  void stopRemoteValues() override { getValues_ = false; }
  void log(const std::string& message) override { engine::debugLog(message); }
  // With no ads to act on, the ad operations do nothing, which lets the start-up code call them
  // without checking whether a layer is attached.
  void useTestAdUnits() override {}
  void moveLastAdShownTimeBack(int) override {}
  void enabelRVInterAds() override {}
  void startOpenAds() override {}
  bool isInternetAvailable() override { return true; }

 private:
  RemoteSettings settings_;
  bool getValues_ = true;
};

std::string yesNo(bool value) { return value ? "True" : "False"; }

// The overload is picked by the type of the reader pointer, so typedValue can word its error for
// the expected type without another argument. The pointer itself is not used.
const char* kindOf(std::optional<bool> (platform::ConfigValue::*)() const) { return "a boolean"; }
const char* kindOf(std::optional<int64_t> (platform::ConfigValue::*)() const) {
  return "a whole number";
}
const char* kindOf(std::optional<double> (platform::ConfigValue::*)() const) { return "a number"; }

// The value converted; empty for a key with neither a server value nor a default, and for a
// value of another type (with an error line naming the key: the server holds a bad value).
template <class T>
std::optional<T> typedValue(const platform::ConfigValue& value, const std::string& key,
                            std::optional<T> (platform::ConfigValue::*read)() const) {
  // An unknown key is an ordinary case and returns without an error line; only a value that exists
  // but does not convert is logged.
  if (value.source == platform::ValueSource::Static) return std::nullopt;
  std::optional<T> out = (value.*read)();
  if (!out)
    engine::logError("remote value " + key + "=\"" + value.text + "\" is not " + kindOf(read) +
                     "; it is ignored");
  return out;
}

}  // namespace

// Both ends of the range are allowed values. With a range of 0 to 10, 25 becomes 10 and sets
// clamped to true, while 10 stays 10 and sets it to false. The minimum must not exceed the
// maximum, and clamped may be null.
int64_t narrowRemoteInteger(int64_t value, RemoteRange range, bool* clamped) {
  const int64_t narrowed = value < range.minimum   ? range.minimum
                           : value > range.maximum ? range.maximum
                                                   : value;
  if (clamped) *clamped = narrowed != value;
  return narrowed;
}

// The fallback settings exist from construction on, so adLayer() has something to return before
// any layer attaches.
FirebaseManager::FirebaseManager(engine::Engine& engine)
    : engine_(engine), ownSettings_(std::make_unique<OwnSettings>()) {}

FirebaseManager::~FirebaseManager() = default;

// Null when no engine is current, so callers must check the result.
FirebaseManager* FirebaseManager::Instance() {
  engine::Engine* engine = engine::Engine::current();
  return engine ? &engine->system<FirebaseManager>() : nullptr;
}

// Only the layer now attached can detach itself. If a newer one has already taken its place, the
// late call from the old one changes nothing.
void FirebaseManager::detach(AdLayer& adLayer) {
  if (adLayer_ == &adLayer) adLayer_ = nullptr;
}

// Chosen anew on each call, since a layer may attach or detach between two start-up steps. Do not
// keep the reference across steps.
AdLayer& FirebaseManager::adLayer() { return adLayer_ ? *adLayer_ : *ownSettings_; }

void FirebaseManager::log(const std::string& msg) { adLayer().log(msg); }

// ---------------------------------------------------------------- start-up

void FirebaseManager::updateSessionNumber() {
  auto& store = engine_.store();
  // With no stored number the member's present value is the starting point.
  int stored = store.GetInt(kSessionKey, SDKsessionNumber);
  // A negative count can only be bad data. A stored -3 is treated as 0 and this run becomes
  // session 1; a stored 4 makes it session 5.
  if (stored < 0) {
    engine::logError("stored " + std::string(kSessionKey) + " " + std::to_string(stored) +
                     " is negative; counting sessions from 0");
    stored = 0;
  }
  // Not a plain +, because adding 1 to the largest int would be undefined behaviour.
  SDKsessionNumber = engine::saturatingAdd(stored, 1, kSessionKey);
  store.SetInt(kSessionKey, SDKsessionNumber);
  engine::debugLog("User Session No is " + std::to_string(SDKsessionNumber));
}

void FirebaseManager::InitializeFirebase() {
  if (started_) {
    engine::debugLog("Firebase start-up has already run; the second request is ignored.");
    return;
  }
  // Set before any work starts, so a second request during the asynchronous steps cannot count the
  // session twice or start another chain.
  started_ = true;
  updateSessionNumber();
  auto post = engine_.system<MainThreadQueue>().poster();
  // The callbacks in this chain capture a plain this, so the manager has to outlive both the
  // pending service calls and the queued tasks.
  engine_.system<platform::AnalyticsService>().checkAndFixDependencies(
      [post, this](platform::DependencyStatus status) {
        post([this, status] { dependenciesChecked(status); });
      });
}

// On failure _FirebaseOkToUse is not set, so events stay blocked and the getters keep returning
// their defaults. Attribution is told that Firebase is unavailable, and open ads start with the
// current settings.
void FirebaseManager::dependenciesChecked(platform::DependencyStatus status) {
  if (status != platform::DependencyStatus::Available) {
    engine::logError(std::string("Could not resolve all Firebase dependencies: ") +
                     platform::dependencyStatusName(status));
    adLayer().stopRemoteValues();
    adLayer().startOpenAds();
    adLayer().isInternetAvailable();
    if (forwarders.startAttribution) forwarders.startAttribution(false);
    return;
  }
  // Built here on the main thread, where the ad layer's values may be read.
  const RemoteSettings now = adLayer().remoteSettings();
  // Starts from an empty set, so nothing from an earlier build of the defaults is carried over.
  defaults = RemoteDefaults();
  // Some defaults copy the ad layer's present value and others are fixed. The fixed ones matter
  // because FetchComplete reads defaults as well as server values: without a server value,
  // maxWaitToShowOpenAd goes from its reset value of 10 to 7 and UserReviewLevelNo from 3 to 5.
  defaults.set("SDKEnableLogs", now.EnableLogs);
  defaults.set("SDKDoubleBannerAds", now.DoubleBannerAds);
  defaults.set("SDKEnableOpenAds", now.EnableOpenAds);
  defaults.set("SDKMultipleOpenAds", now.ShowMultipleOpenAds);
  defaults.set("SDKTestMode", false);
  defaults.set("SDKEnableQualityControl", now.EnableQualityControl);
  defaults.set("SDK_adTimerInter", int32_t{now.adTimerInter});
  defaults.set("SDKEnableInAppReview", now.EnableInAppReview);
  defaults.set("SDKisBannerAdaptive", now.isBannerAdaptive);
  defaults.set("SDKEnableFirebaseLogs", now.enableFirebaseLogs);
  defaults.set("SDKmaxWaitToShowOpenAd", int32_t{7});
  defaults.set("UserReviewLevelNo", int32_t{5});
  defaults.set("SDKisBannerAdmob", false);
  defaults.set("SDKisOpenAdsAdmob", false);
  defaults.set("SDKEnableForceUpdate", false);
  defaults.set("SDKEnableNoInternetCheck", now.EnableNoInternetCheck);
  defaults.set("SDKSessionNumberToShowOpenAdFrom", int32_t{0});
  defaults.set("SDKareIntertitialsAdmob", false);
  defaults.set("SDKareRewardedAdmob", false);
  defaults.set("isRVInterAdmob", false);
  defaults.set("isBannerCollapseable", false);
  // Has to run before setDefaults, so that the game's own keys are registered together with the
  // built-in ones.
  callFirebaseCustomDefaults();
  auto post = engine_.system<MainThreadQueue>().poster();
  engine_.system<platform::RemoteConfigService>().setDefaults(
      defaults, [post, this] { post([this] { defaultsRegistered(); }); });
}

void FirebaseManager::callFirebaseCustomDefaults() {
  if (!customRemoteValuesFuntion) return;
  customRemoteValuesFuntion(defaults);
  engine::debugLog("Custom Default Values Set.");
}

// The first function must be in place before the dependency check returns, the second before
// FetchComplete; one set later is not called for that start-up. Either may be empty and is then
// skipped.
void FirebaseManager::setFirebaseRemoteValuesGameLogicFN(
    std::function<void(RemoteDefaults&)> customDefaults, std::function<void()> gameLogic) {
  customRemoteValuesFuntion = std::move(customDefaults);
  setGameLogicRemoteValuesFuntion = std::move(gameLogic);
}

void FirebaseManager::defaultsRegistered() {
  // Set only now because the getters and events depend on it, and a remote key read earlier would
  // have no registered default.
  _FirebaseOkToUse = true;
  engine::debugLog("Firebase is ready");
  if (!adLayer().getValuesFromFirebase()) {
    // Nothing is fetched, but the start-up goes on with the settings as they are.
    engine::debugLog("Remote values are not fetched (GetValuesFromFirebase is off).");
    // This path skips FetchComplete, so no remote values are applied and the game-logic function
    // is not called.
    if (forwarders.startAttribution) forwarders.startAttribution(true);
    adLayer().startOpenAds();
    adLayer().isInternetAvailable();
    return;
  }
  auto post = engine_.system<MainThreadQueue>().poster();
  engine_.system<platform::RemoteConfigService>().fetch(
      kCacheExpirationSeconds,
      [post, this](platform::FetchResult result) { post([this, result] { fetched(result); }); });
}

void FirebaseManager::fetched(const platform::FetchResult& fetch) {
  // Whether or not the fetch worked, what is active is applied: the new values, the ones of an
  // earlier run, or the defaults.
  auto post = engine_.system<MainThreadQueue>().poster();
  // The flag from activate is ignored, as the active values are applied either way. The fetch
  // result is captured by value because it has to survive two more asynchronous hops.
  engine_.system<platform::RemoteConfigService>().activate(
      [post, this, fetch](bool) { post([this, fetch] { FetchComplete(fetch); }); });
}

// Empty when the key has no value or the value is not a whole number. One outside the range is not
// rejected but moved to the nearest bound, with an error line giving both numbers.
std::optional<int64_t> FirebaseManager::readWhole(const std::string& key, RemoteRange range) {
  const auto read = typedValue(remoteValue(key), key, &platform::ConfigValue::asLong);
  if (!read) return std::nullopt;
  bool clamped = false;
  const int64_t narrowed = narrowRemoteInteger(*read, range, &clamped);
  if (clamped)
    engine::logError("remote value " + key + "=" + std::to_string(*read) + " is outside " +
                     std::to_string(range.minimum) + ".." + std::to_string(range.maximum) +
                     "; using " + std::to_string(narrowed));
  return narrowed;
}

// Like the two readers below, leaves the target untouched when there is no usable value, so a bad
// server entry keeps the current setting.
void FirebaseManager::readBool(const std::string& key, bool& into) {
  if (auto read = typedValue(remoteValue(key), key, &platform::ConfigValue::asBool)) into = *read;
}

void FirebaseManager::readInteger(const std::string& key, RemoteRange range, int& into) {
  // The cast loses nothing as long as the range passed in lies within int; readWhole has already
  // clamped to it.
  if (auto read = readWhole(key, range)) into = static_cast<int>(*read);
}

// Seconds are configured as whole numbers and only stored as float, so a remote value of 2.5 is
// not expected here.
void FirebaseManager::readSeconds(const std::string& key, RemoteRange range, float& into) {
  if (auto read = readWhole(key, range)) into = static_cast<float>(*read);
}

platform::ConfigValue FirebaseManager::remoteValue(const std::string& key) {
  return engine_.system<platform::RemoteConfigService>().getValue(key);
}

void FirebaseManager::FetchComplete(const platform::FetchResult& fetch) {
  if (!fetch.succeeded)
    engine::debugLog("Remote values could not be fetched (" + fetch.problem +
                     "); the last fetched values or the defaults apply.");
  // Works on a copy, so the ad layer receives all the changes in one call and fields without a
  // usable remote value keep what they had.
  RemoteSettings s = adLayer().remoteSettings();
  readBool("SDKEnableLogs", s.EnableLogs);
  readBool("SDKDoubleBannerAds", s.DoubleBannerAds);
  readBool("SDKEnableOpenAds", s.EnableOpenAds);
  readBool("SDKMultipleOpenAds", s.ShowMultipleOpenAds);
  readBool("SDKEnableQualityControl", s.EnableQualityControl);
  readInteger("SDK_adTimerInter", kAdTimerRange, s.adTimerInter);
  readBool("SDKisBannerAdaptive", s.isBannerAdaptive);
  readBool("SDKEnableFirebaseLogs", s.enableFirebaseLogs);
  readSeconds("SDKmaxWaitToShowOpenAd", kOpenAdWaitRange, s.maxWaitToShowOpenAd);
  readInteger("UserReviewLevelNo", kReviewLevelRange, s.UserReviewLevelNo);
  readBool("SDKisBannerAdmob", s.isBannerAdmob);
  readBool("SDKisOpenAdsAdmob", s.isOpenAdsAdmob);
  readBool("SDKTestMode", s.isTestModeEnabled);
  readBool("SDKEnableNoInternetCheck", s.EnableNoInternetCheck);
  // Written to the manager's own member, not to the settings, since
  // shouldShowOpenAdsBasedOnSessionNo compares it here.
  readInteger("SDKSessionNumberToShowOpenAdFrom", kSessionRange, SDKSessionNumberToShowOpenAdFrom);
  readBool("SDKareIntertitialsAdmob", s.areIntertitialsAdmob);
  readBool("SDKareRewardedAdmob", s.areRewardedAdmob);
  readBool("SDKEnableInAppReview", s.EnableInAppReview);
  readBool("isRVInterAdmob", s.isRVInterAdmob);
  readBool("isBannerCollapseable", s.isBannerCollapseable);
  readBool("SDKEnableForceUpdate", s.EnableForceUpdate);
  // Comes before the game-logic function and the start calls below, which may depend on the new
  // settings; startOpenAds, for one, picks its network by isOpenAdsAdmob.
  adLayer().applyRemoteSettings(s);
  applied_ = true;

  if (setGameLogicRemoteValuesFuntion) setGameLogicRemoteValuesFuntion();
  std::ostringstream line;
  line << "FirebaseFetchData:Complete: EnableLogs:" << yesNo(s.EnableLogs)
       << " DoubleBannerAds:" << yesNo(s.DoubleBannerAds)
       << " EnableOpenAds:" << yesNo(s.EnableOpenAds)
       << " ShowMultipleOpenAds:" << yesNo(s.ShowMultipleOpenAds)
       << " EnableQualityControl:" << yesNo(s.EnableQualityControl)
       << " adTimerInter:" << s.adTimerInter << " isBannerAdaptive:" << yesNo(s.isBannerAdaptive)
       << " enableFirebaseLogs:" << yesNo(s.enableFirebaseLogs)
       << " maxWaitToShowOpenAd:" << s.maxWaitToShowOpenAd
       << " UserReviewLevelNo:" << s.UserReviewLevelNo
       << " isBannerAdmob:" << yesNo(s.isBannerAdmob)
       << " isOpenAdsAdmob:" << yesNo(s.isOpenAdsAdmob)
       << " isTestModeEnabled:" << yesNo(s.isTestModeEnabled)
       << " EnableNoInternetCheck:" << yesNo(s.EnableNoInternetCheck)
       << " SDKSessionNumberToShowOpenAdFrom:" << SDKSessionNumberToShowOpenAdFrom
       << " areIntertitialsAdmob:" << yesNo(s.areIntertitialsAdmob)
       << " areRewardedAdmob:" << yesNo(s.areRewardedAdmob)
       << " EnableInAppReview:" << yesNo(s.EnableInAppReview)
       << " isRVInterAdmob:" << yesNo(s.isRVInterAdmob)
       << " isBannerCollapseable:" << yesNo(s.isBannerCollapseable)
       << " EnableForceUpdate:" << yesNo(s.EnableForceUpdate);
  engine::debugLog(line.str());
  // Done before open ads start, so that they do not begin with the real units in test mode.
  if (s.isTestModeEnabled) adLayer().useTestAdUnits();
  // Moves the clock by one full interval: with adTimerInter at 30 the last ad counts as shown 30
  // seconds earlier.
  adLayer().moveLastAdShownTimeBack(s.adTimerInter);
  engine::debugLog("Setting LAST at Fetch Complete.");
  if (forwarders.startAttribution) forwarders.startAttribution(true);
  if (s.isRVInterAdmob) adLayer().enabelRVInterAds();
  adLayer().startOpenAds();
  adLayer().isInternetAvailable();
}

bool FirebaseManager::shouldShowOpenAdsBasedOnSessionNo() {
  // The threshold session itself counts: with a threshold of 3, session 3 shows open ads and
  // session 2 does not. The registered default of 0 lets every session through.
  if (SDKsessionNumber >= SDKSessionNumberToShowOpenAdFrom) {
    engine::debugLog("Session Check Matched for OpenAds. Should Show OpenAds.");
    return true;
  }
  engine::debugLog("OpenAds are Disabled because of Session Numbers.");
  return false;
}

// ---------------------------------------------------------------- remote values

int64_t FirebaseManager::getRemoteLong(const std::string& key, int64_t DefaultValue) {
  // Before the defaults are registered the remote service is not asked at all.
  if (!_FirebaseOkToUse) return DefaultValue;
  // The caller's default covers both an unknown key and a value that is not a whole number. No
  // range is applied, so callers that need bounds must check them.
  return typedValue(remoteValue(key), key, &platform::ConfigValue::asLong).value_or(DefaultValue);
}

bool FirebaseManager::getRemoteValuebool(const std::string& key, bool DefaultValue) {
  if (!_FirebaseOkToUse) return DefaultValue;
  return typedValue(remoteValue(key), key, &platform::ConfigValue::asBool).value_or(DefaultValue);
}

double FirebaseManager::getValueDouble(const std::string& key, double DefaultValue) {
  if (!_FirebaseOkToUse) return DefaultValue;
  return typedValue(remoteValue(key), key, &platform::ConfigValue::asDouble).value_or(DefaultValue);
}

std::string FirebaseManager::getValueString(const std::string& key,
                                            const std::string& DefaultValue) {
  if (!_FirebaseOkToUse) return DefaultValue;
  const platform::ConfigValue value = remoteValue(key);
  // Text needs no conversion, so there is no type error to report, and an empty string set on the
  // server is returned as it is. Only a key with neither a server value nor a registered default
  // gives DefaultValue.
  return value.source == platform::ValueSource::Static ? DefaultValue : value.text;
}

}  // namespace services
