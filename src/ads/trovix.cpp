#include "ads/trovix.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"

namespace ads {

namespace {
constexpr const char* kNotInitialized =
    "!!!!SDK is not Initialized. Make sure you have called init funtion.!!!";
}

Trovix* Trovix::Instance() {
  using Slot = engine::Singleton<Trovix>;
  Trovix* registered = Slot::get();
  Trovix* found = Slot::find();
  if (found && found != registered) found->engine().dontDestroyOnLoad(&found->gameObject());
  return found;
}

void Trovix::onCreated() {
  engine::Singleton<Trovix>::claim(*this);
  engine().dontDestroyOnLoad(&gameObject());
  lastAdShownTime = engine().clock().utcMillis();
  currentActiveSceneName = SplashSceneName;
}

void Trovix::onDestroyed() { engine::Singleton<Trovix>::clear(*this); }

void Trovix::initTrovix(AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                        bool /*isDefaultBannerAdaptive*/) {
  engine::debugLog("SDK VERSION: " + sdkVersion);
  maxBannerPosition = bannerPosition;
  admobBannerPosition = AdmobBannerPosition;
  admobBannerSize = AdmobAdSize::Banner();
  if (runOnce) return;
  runOnce = true;
  SDKInitCallSent = true;
  AdsSDKInitialized = true;
}

void Trovix::setSDKInitCallback(Callback _sdkInitCallBack) {
  SDKInitSuccessCallback = std::move(_sdkInitCallBack);
}

void Trovix::setFirebaseRemoteFuntionsForGameLogic(std::function<void(RemoteDefaults&)>, Callback) {
  // Kept by the remote-configuration manager, which is not part of the game yet.
}

void Trovix::StartFirebaseInitializations() { StartFirebaseInitialization = true; }

void Trovix::enabelRVInterAds() {
  if (RVInterObj) RVInterObj->setActive(true);
}

int Trovix::getSessionNumber() const { return engine().store().GetInt("SDKsessionNumber", 0); }

void Trovix::log(const std::string& msg) {
  if (EnableLogs) {
    engine::debugLog("Trovix: " + msg);
  } else if (logOnce) {
    logOnce = false;
    engine::debugLog("Trovix: All Logs are Disabled");
  }
}

void Trovix::LogException(const std::exception* e, const std::optional<std::string>& msg) {
  if (msg) engine::debugLog("Exception Helper Message: " + *msg);
  if (e) engine::debugLog(std::string("Exception: ") + e->what());
}

void Trovix::ShowBanner(const std::string& BannerAdPlaceholderName, AdmobAdSize, AdmobAdPosition,
                        MaxBannerPosition, bool collapsableBanner, bool adaptiveBanner) {
  Placeholder_Banner = BannerAdPlaceholderName;
  _collapseableBanner = collapsableBanner;
  _adaptiveBanner = adaptiveBanner;
}

void Trovix::showBigBanner(const std::string& BannerAdPlaceholderName, AdmobAdPosition,
                           MaxAdViewPosition) {
  Placeholder_BigBanner = BannerAdPlaceholderName;
  if (!AdsSDKInitialized) log(kNotInitialized);
}

void Trovix::hideBanner() {}

void Trovix::hideBigBanner() {}

bool Trovix::ShowInterestitial(const std::string& placeHolderName, Callback) {
  Placeholder_Inter = placeHolderName;
  if (!AdsSDKInitialized) log(kNotInitialized);
  return false;  // no interstitial is ever ready
}

void Trovix::showRewardedVideoAds(const std::string& placeHolderName, Callback,
                                  Callback rewardedFailedCallback) {
  Placeholder_RV = placeHolderName;
  if (!SDKInitCallSent) {
    log(kNotInitialized);
    return;
  }
  // No rewarded video is ever ready: the caller hears "not available" at once.
  if (rewardedFailedCallback) rewardedFailedCallback();
}

void Trovix::showRVInter(const std::string& placeHolderName, Callback rewardedAdCompleted,
                         Callback rewardedFailedCallback) {
  Placeholder_RVInter = placeHolderName;
  if (!SDKInitCallSent) {
    log(kNotInitialized);
    return;
  }
  if (!isRVInterAdmob) {
    showRewardedVideoAds(placeHolderName, std::move(rewardedAdCompleted),
                         std::move(rewardedFailedCallback));
    return;
  }
  if (rewardedFailedCallback) rewardedFailedCallback();
}

bool Trovix::isRewardedVideoAvailable() { return false; }

bool Trovix::isInterestitialAvailable() { return false; }

bool Trovix::isRewardedInterestitialAvailble() { return false; }

bool Trovix::canShowInterBecauseOfTimeCheck() {
  const double elapsed =
      static_cast<double>(engine().clock().utcMillis() - lastAdShownTime) / 1000.0;
  std::ostringstream line;
  line << "LastAdShow Time: " << elapsed << "/" << adTimerInter;
  log(line.str());
  return elapsed > static_cast<double>(adTimerInter);
}

bool Trovix::isInternetAvailable() { return true; }

void Trovix::pauseOpenAdsTemporarily() { pauseOpenAds = true; }

void Trovix::enableOpenAdsWhichWereTemporarilyPaused() {
  stopRoutine(openAdsRelease_);
  openAdsRelease_ = invoke(15.0, [this] { pauseOpenAds = false; });
}

int64_t Trovix::getRemoteLong(const std::string&, int64_t DefaultValue) { return DefaultValue; }

bool Trovix::getRemoteValuebool(const std::string&, bool DefaultValue) { return DefaultValue; }

double Trovix::getValueDouble(const std::string&, double DefaultValue) { return DefaultValue; }

std::string Trovix::getValueString(const std::string&, const std::string& DefaultValue) {
  return DefaultValue;
}

// The analytics manager is not part of the game yet; events go nowhere.
void Trovix::logEvent(const std::string&) {}

void Trovix::logEventWithStringValueParameter(const std::string&, const std::string&,
                                              const std::string&) {}

void Trovix::logEventWithIntValueParameter(const std::string&, const std::string&, int) {}

void Trovix::logLevelProgression(LevelStatus, LevelType, int, LevelFailReason) {}

bool Trovix::ShowRateUsDialog(int) { return false; }

void Trovix::openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }

void Trovix::setUserReviewValue(int value) { engine().store().SetInt("userhasreviewed", value); }

int Trovix::getUserReviewValue() const { return engine().store().GetInt("userhasreviewed", 0); }

void Trovix::startCheckingForAnUpdate() {}

void registerTrovixTypes(engine::Registry& registry) {
  registry.component<Trovix>("Trovix")
      .field("SplashSceneName", &Trovix::SplashSceneName)
      .field("MainMenuSceneName", &Trovix::MainMenuSceneName)
      .field("GetValuesFromFirebase", &Trovix::GetValuesFromFirebase)
      .field("EnableLogs", &Trovix::EnableLogs)
      .field("EnableBannerOnInit", &Trovix::EnableBannerOnInit)
      .field("_collapseableBanner", &Trovix::_collapseableBanner)
      .field("isChildDirected", &Trovix::isChildDirected)
      .field("AdmobOpenAdID", &Trovix::AdmobOpenAdID)
      .field("AdmobBannerID", &Trovix::AdmobBannerID)
      .field("AdmobBigBannerID", &Trovix::AdmobBigBannerID)
      .field("AdmobInterID", &Trovix::AdmobInterID)
      .field("AdmobRVideoID", &Trovix::AdmobRVideoID)
      .field("AdmobRVInterID", &Trovix::AdmobRVInterID)
      .field("ApplovinSDKKey", &Trovix::ApplovinSDKKey)
      .field("ApplovinOpenAdID", &Trovix::ApplovinOpenAdID)
      .field("ApplovinBannerUnitID", &Trovix::ApplovinBannerUnitID)
      .field("ApplovinBigBannerUnitID", &Trovix::ApplovinBigBannerUnitID)
      .field("ApplovoinInterestitialUnitID", &Trovix::ApplovoinInterestitialUnitID)
      .field("ApplovoinRewardedVideoUnitID", &Trovix::ApplovoinRewardedVideoUnitID)
      .field("areIntertitialsAdmob", &Trovix::areIntertitialsAdmob)
      .field("areRewardedAdmob", &Trovix::areRewardedAdmob)
      .field("isRVInterAdmob", &Trovix::isRVInterAdmob)
      .field("isBannerCollapseable", &Trovix::isBannerCollapseable)
      .field("OpenAdBG", &Trovix::OpenAdBG)
      .field("RateUsDialog", &Trovix::RateUsDialog)
      .field("NoInternetDialog", &Trovix::NoInternetDialog)
      .field("RVInterObj", &Trovix::RVInterObj)
      .op("hideBanner", &Trovix::hideBanner)
      .op("hideBigBanner", &Trovix::hideBigBanner)
      .op("StartFirebaseInitializations", &Trovix::StartFirebaseInitializations)
      .op("enabelRVInterAds", &Trovix::enabelRVInterAds)
      .op("pauseOpenAdsTemporarily", &Trovix::pauseOpenAdsTemporarily)
      .op("enableOpenAdsWhichWereTemporarilyPaused",
          &Trovix::enableOpenAdsWhichWereTemporarilyPaused)
      .op("openReviewDialogByGoogle", &Trovix::openReviewDialogByGoogle)
      .op("setUserReviewValue", &Trovix::setUserReviewValue)
      .op("ShowRateUsDialog", &Trovix::ShowRateUsDialog)
      .op("logEvent", &Trovix::logEvent)
      .op("startCheckingForAnUpdate", &Trovix::startCheckingForAnUpdate);
}

}  // namespace ads
