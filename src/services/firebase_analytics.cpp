// FirebaseManager's analytics events: the two guards, the parameter formats and the ad events.
#include "engine/core/log.h"
#include "services/firebase_manager.h"

namespace services {

namespace {

// Used by the free-form events, while level and ad events pass kHasIssues, so the log shows which
// kind of event was dropped.
constexpr const char* kNotReady = "Firebase is not Ready to use for Analytics.";
constexpr const char* kHasIssues = "Firebase has issues cannot log Event.";
// Sent in place of a value that does not exist for an event, so that the parameter is still
// present.
constexpr const char* kNotApplicable = "N.A";

// These three helpers fix the type of a parameter at the call: text, 64-bit integer or double.
platform::Parameter text(const char* name, std::string value) { return {name, std::move(value)}; }
platform::Parameter whole(const char* name, int64_t value) { return {name, value}; }
platform::Parameter real(const char* name, double value) { return {name, value}; }

}  // namespace

// The switch is tested before readiness, so when both would refuse only the "disabled" line is
// logged. The settings are read again on each call, so a value applied by remote configuration
// counts from the next event on.
bool FirebaseManager::customEventsAllowed(const char* notReady) {
  if (!adLayer().remoteSettings().enableFirebaseLogs) {
    engine::debugLog("Firebase Custom Logs are Disabled. No Custom event will be logged.");
    return false;
  }
  if (!_FirebaseOkToUse) {
    engine::debugLog(notReady);
    return false;
  }
  return true;
}

// A problem does not always mean a lost event: the service can accept the event and leave out the
// part at fault, and the warning then says so. The return value tells only whether the event was
// accepted.
bool FirebaseManager::send(const std::string& name, std::vector<platform::Parameter> parameters) {
  const platform::LogResult result =
      engine_.system<platform::AnalyticsService>().logEvent(name, std::move(parameters));
  if (!result.problem.empty())
    engine::logWarning("analytics: " + result.problem +
                       (result.accepted ? " (event \"" + name + "\" sent without it)" : ""));
  return result.accepted;
}

void FirebaseManager::logEvent(const std::string& eventName) {
  // The forwarder runs before the guards, so it receives the event even while Firebase logging is
  // switched off or not ready.
  if (forwarders.simpleEvent) forwarders.simpleEvent(eventName);
  if (!customEventsAllowed(kNotReady)) return;
  if (send(eventName)) engine::debugLog("FBEvent Loged: " + eventName);
}

void FirebaseManager::logEventWithStringValueParameter(const std::string& eventName,
                                                       const std::string& parameterName,
                                                       const std::string& parameterValue) {
  if (forwarders.parameterEvent)
    forwarders.parameterEvent(eventName, parameterName, parameterValue);
  if (!customEventsAllowed(kNotReady)) return;
  std::vector<platform::Parameter> parameters;
  // With an empty name or value the event is still sent, just without its parameter.
  if (!parameterName.empty() && !parameterValue.empty())
    parameters.push_back({parameterName, parameterValue});
  if (send(eventName, std::move(parameters)))
    engine::debugLog("FBEvent Loged Parameterized: " + eventName + " " + parameterName + " " +
                     parameterValue);
}

void FirebaseManager::logEventWithIntValueParameter(const std::string& eventName,
                                                    const std::string& parameterName,
                                                    int64_t parameterValue) {
  if (!customEventsAllowed(kNotReady)) return;
  std::vector<platform::Parameter> parameters;
  // Only the name is tested, since 0 is a legitimate value and must be sent. Unlike the string
  // variant, this method calls no forwarder.
  if (!parameterName.empty()) parameters.push_back({parameterName, parameterValue});
  if (send(eventName, std::move(parameters)))
    engine::debugLog("FBEvent Loged Parameterized: " + eventName + " " + parameterName + " " +
                     std::to_string(parameterValue));
}

void FirebaseManager::logLevelProgression(LevelStatus levelStatus, LevelType levelType,
                                          int LevelNumber, LevelFailReason levelFailReason) {
  engine::debugLog(std::string("ProgressionEvent::") + nameOf(levelStatus) + ":" +
                   nameOf(levelType) + ":" + std::to_string(LevelNumber) + ": " +
                   nameOf(levelFailReason));
  // Before the guards: ad events carry the level even while level events are dropped.
  currentLevelNumber = LevelNumber;
  // Stored as text because the ad events send the level type as a string parameter.
  currentLevelStatus = nameOf(levelStatus);
  currentLevelType = nameOf(levelType);
  if (!customEventsAllowed(kHasIssues)) return;
  // The status is the event name itself, so a failed level arrives as "LevelFailed" with its type,
  // number and reason as parameters. For other statuses the reason is whatever the caller passed.
  send(nameOf(levelStatus), {text("LevelType", nameOf(levelType)), whole("LevelNo", LevelNumber),
                             text("LevelFailReason", nameOf(levelFailReason))});
}

// maxAdData may be null only for AdRequest, when no ad has been delivered yet; for the other
// statuses a null pointer is logged and the event dropped.
void FirebaseManager::logMaxAdData(AdStatus adStatus, AdFormats adFormat,
                                   const std::string& placeholderName, const MaxAdInfo* maxAdData) {
  if (!customEventsAllowed(kHasIssues)) return;
  // Each later use of maxAdData depends on this flag: the conditional expressions below never
  // dereference the pointer for a request. A request also sends "N.A" as its placeholder, even if
  // the caller gave one.
  const bool request = adStatus == AdStatus::AdRequest;
  if (!request && !maxAdData) {
    engine::debugLog(
        "Critical Issue Found, Max Data is Null and AdStatus is no Requesting. Check Integration.");
    return;
  }
  send(nameOf(adStatus),
       {text("Placeholder", request ? kNotApplicable : placeholderName),
        whole("LevelNo", currentLevelNumber),
        text("AdSource", request ? kNotApplicable : maxAdData->networkName),
        text("AdPlatform", "Max"),
        text("AdUnitName", request ? kNotApplicable : maxAdData->adUnitIdentifier),
        text("Currency", "USD"),
        request ? text("Revenue", kNotApplicable) : real("Revenue", maxAdData->revenue),
        whole("LevelNo", currentLevelNumber), text("LevelType", currentLevelType),
        text("AdFormat", nameOf(adFormat))});
  engine::debugLog(request ? "Max Request Data Log Successful" : "Max Ad Data Log Successful");
}

// Here the pointer is needed only for AdPaid, as the other statuses carry neither a currency nor
// an amount.
void FirebaseManager::logAdmobData(AdStatus adStatus, AdFormats adFormat,
                                   const std::string& placeholderName,
                                   const AdmobAdValue* admobData) {
  if (!customEventsAllowed(kHasIssues)) return;
  // Decides the type of the Revenue parameter: a paid event with valueMicros 1250000 sends the
  // number 1.25, any other status sends the text "N.A". The 0.0 computed for unpaid events is not
  // sent.
  const bool paid = adStatus == AdStatus::AdPaid;
  if (paid && !admobData) {
    engine::debugLog(
        "Critical Issue Found, Admob Data is Null and AdStatus is AdPaid. Check Integration.");
    return;
  }
  // The network's micro-units, divided in 32-bit float arithmetic as its paid events are.
  const auto revenue =
      paid ? static_cast<double>(static_cast<float>(admobData->valueMicros) / 1000000.0f) : 0.0;
  send(nameOf(adStatus), {text("Placeholder", placeholderName),
                          whole("LevelNo", currentLevelNumber), text("AdSource", kNotApplicable),
                          text("AdPlatform", "Admob"), text("AdUnitName", kNotApplicable),
                          text("Currency", paid ? admobData->currencyCode : kNotApplicable),
                          paid ? real("Revenue", revenue) : text("Revenue", kNotApplicable),
                          whole("LevelNo", currentLevelNumber), text("LevelType", currentLevelType),
                          text("AdFormat", nameOf(adFormat))});
  engine::debugLog("Admob Ad Data Log Successful");
}

// Reports outcomes that have no ad data to go with them, so only placeholder, platform and format
// are sent. An empty placeholder becomes "N.A".
void FirebaseManager::logAdOutcome(AdOutcome outcome, AdFormats adFormat, bool admob,
                                   const std::string& placeholderName) {
  if (!customEventsAllowed(kHasIssues)) return;
  send(nameOf(outcome),
       {text("Placeholder", placeholderName.empty() ? kNotApplicable : placeholderName),
        text("AdPlatform", admob ? "Admob" : "Max"), text("AdFormat", nameOf(adFormat))});
}

// Needs only a ready Firebase and so does not go through customEventsAllowed. The format is the
// caller's own string here, not a name from AdFormats.
void FirebaseManager::logAdRevenue(const MaxAdInfo& adInfo, const std::string& adFormat) {
  // Revenue is reported whatever the custom-event switch says.
  if (!_FirebaseOkToUse) return;
  send("ad_impression", {text("ad_platform", "AppLovin"), text("ad_source", adInfo.networkName),
                         text("ad_unit_name", adInfo.adUnitIdentifier), text("ad_format", adFormat),
                         real("value", adInfo.revenue), text("currency", "USD")});
}

void FirebaseManager::logFirstSessionImpression(AdFormats adFormat) {
  // Session 1 passes and session 2 returns at once. The count comes from updateSessionNumber, so
  // this relies on start-up having run.
  if (SDKsessionNumber > 1) return;
  switch (adFormat) {
    case AdFormats::Interestitial:
      // Goes through logEvent, so the simple-event forwarder gets it too and the custom-event
      // guards apply.
      logEvent("D0_Inter_Imp");
      break;
    case AdFormats::RewardedVideo:
      logEvent("D0_RV_Imp");
      break;
    case AdFormats::Banner:
    // Medium rectangles are counted together with banners under one event.
    case AdFormats::MedRect:
      logEvent("D0_Banner_Imp");
      break;
    case AdFormats::OpenAd:
      logEvent("D0_OpenAd_Imp");
      break;
    case AdFormats::RewardedInterestitial:
      break;  // it has no first-session event
  }
}

}  // namespace services
