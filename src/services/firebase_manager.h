#pragma once
// The analytics and remote-configuration manager: counts sessions, starts the analytics service,
// registers the remote defaults, fetches and applies the remote values into the ad layer's
// settings, and sends every analytics event of the game under its two guards. One per engine,
// made on first use and kept for the run (the process's life).
//
// Game code reaches it through the Trovix facade (logEvent, getRemoteLong...); the ad managers
// call the ad-event operations directly. Answers of the outside services arrive on their own
// threads and are applied on the main loop through MainThreadQueue, never where they land.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/analytics.h"
#include "platform/remote_config.h"
#include "services/ad_layer.h"
#include "services/analytics_vocabulary.h"

namespace services {

using RemoteDefaults = platform::RemoteDefaults;

// Remote integers are read as 64-bit values and narrowed into these ranges (inclusive); a value
// outside is clamped, with an error line naming the key.
struct RemoteRange {
  int64_t minimum, maximum;
};
inline constexpr RemoteRange kAdTimerRange{0, 86400};       // "SDK_adTimerInter", seconds
inline constexpr RemoteRange kOpenAdWaitRange{0, 60};       // "SDKmaxWaitToShowOpenAd", seconds
inline constexpr RemoteRange kReviewLevelRange{0, 100000};  // "UserReviewLevelNo"
inline constexpr RemoteRange kSessionRange{0, 100000};      // "SDKSessionNumberToShowOpenAdFrom"
// The value narrowed into `range`; `clamped` says whether it had to move.
int64_t narrowRemoteInteger(int64_t value, RemoteRange range, bool* clamped = nullptr);

// Services the manager hands events and start-up to besides analytics (attribution, a second
// analytics forwarder). Each may be empty.
struct Forwarders {
  std::function<void(const std::string& eventName)> simpleEvent;
  std::function<void(const std::string& eventName, const std::string& parameterName,
                     const std::string& parameterValue)>
      parameterEvent;
  std::function<void(bool firebaseAvailable)> startAttribution;
};

class FirebaseManager : public engine::System {
 public:
  explicit FirebaseManager(engine::Engine& engine);
  ~FirebaseManager() override;

  // The running game's manager; null when no game runs.
  static FirebaseManager* Instance();

  // State, as the game's other parts read it.
  bool _FirebaseOkToUse = false;
  int currentLevelNumber = -1;
  std::string currentLevelType = "Default";
  std::string currentLevelStatus = "Default";
  int SDKsessionNumber = 0;
  int SDKSessionNumberToShowOpenAdFrom = 0;
  RemoteDefaults defaults;
  std::function<void(RemoteDefaults&)> customRemoteValuesFuntion;
  std::function<void()> setGameLogicRemoteValuesFuntion;
  Forwarders forwarders;

  bool isFirebaseOkToUse() const { return _FirebaseOkToUse; }
  // The ad layer whose settings remote values set and whose log this writes to.
  void attach(AdLayer& adLayer) { adLayer_ = &adLayer; }
  void detach(AdLayer& adLayer);

  // Start-up, once per run: session count, dependency check, defaults, fetch, FetchComplete.
  void InitializeFirebase();
  bool startupRequested() const { return started_; }
  // True once FetchComplete has run.
  bool valuesApplied() const { return applied_; }
  void setFirebaseRemoteValuesGameLogicFN(std::function<void(RemoteDefaults&)> customDefaults,
                                          std::function<void()> gameLogic);
  void callFirebaseCustomDefaults();
  void updateSessionNumber();
  bool shouldShowOpenAdsBasedOnSessionNo();

  // The active remote value, or `DefaultValue` before the service is ready, for a key that has
  // neither a server value nor a default, or for a value that is not of the type.
  int64_t getRemoteLong(const std::string& key, int64_t DefaultValue);
  bool getRemoteValuebool(const std::string& key, bool DefaultValue);
  double getValueDouble(const std::string& key, double DefaultValue);
  std::string getValueString(const std::string& key, const std::string& DefaultValue);

  // Analytics events.
  void logEvent(const std::string& eventName);
  void logEventWithStringValueParameter(const std::string& eventName,
                                        const std::string& parameterName,
                                        const std::string& parameterValue);
  void logEventWithIntValueParameter(const std::string& eventName, const std::string& parameterName,
                                     int64_t parameterValue);
  void logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                           LevelFailReason levelFailReason);
  // Ad events: `maxAdData` / `admobData` may be null for requests.
  void logMaxAdData(AdStatus adStatus, AdFormats adFormat, const std::string& placeholderName,
                    const MaxAdInfo* maxAdData);
  void logAdmobData(AdStatus adStatus, AdFormats adFormat, const std::string& placeholderName,
                    const AdmobAdValue* admobData);
  // A load's answer, a failed show or a pacing refusal, for the ad report; under the same guards
  // as the ad events. `placeholderName` is empty for loads.
  void logAdOutcome(AdOutcome outcome, AdFormats adFormat, bool admob,
                    const std::string& placeholderName);
  // The standard ad-revenue event of the mediation network's revenue callbacks.
  void logAdRevenue(const MaxAdInfo& adInfo, const std::string& adFormat);
  // The first-session impression event of a paid impression ("D0_Inter_Imp"...).
  void logFirstSessionImpression(AdFormats adFormat);
  void log(const std::string& msg);

 private:
  AdLayer& adLayer();
  void dependenciesChecked(platform::DependencyStatus status);
  void defaultsRegistered();
  void fetched(const platform::FetchResult& fetch);
  void FetchComplete(const platform::FetchResult& fetch);
  bool customEventsAllowed(const char* notReady);
  bool send(const std::string& name, std::vector<platform::Parameter> parameters = {});
  platform::ConfigValue remoteValue(const std::string& key);
  std::optional<int64_t> readWhole(const std::string& key, RemoteRange range);
  void readBool(const std::string& key, bool& into);
  void readInteger(const std::string& key, RemoteRange range, int& into);
  void readSeconds(const std::string& key, RemoteRange range, float& into);

  engine::Engine& engine_;
  AdLayer* adLayer_ = nullptr;
  std::unique_ptr<AdLayer> ownSettings_;  // the reset values while no ad layer is attached
  bool started_ = false;
  bool applied_ = false;
};

}  // namespace services
