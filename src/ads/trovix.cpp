#include "ads/trovix.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "platform/consent.h"
#include "services/firebase_manager.h"
#include "services/main_thread_queue.h"

namespace ads {

namespace {
constexpr const char* kNotInitialized =
    "!!!!SDK is not Initialized. Make sure you have called init funtion.!!!";
}

// Trovix as the analytics and remote-configuration manager sees it.
class Trovix::ServicesView : public services::AdLayer {
 public:
  explicit ServicesView(Trovix& trovix) : t_(trovix) {}

  services::RemoteSettings remoteSettings() const override {
    services::RemoteSettings s;
    s.EnableLogs = t_.EnableLogs;
    s.DoubleBannerAds = t_.DoubleBannerAds;
    s.EnableOpenAds = t_.EnableOpenAds;
    s.ShowMultipleOpenAds = t_.ShowMultipleOpenAds;
    s.isTestModeEnabled = t_.isTestModeEnabled;
    s.EnableQualityControl = t_.EnableQualityControl;
    s.adTimerInter = t_.adTimerInter;
    s.EnableInAppReview = t_.EnableInAppReview_;
    s.isBannerAdaptive = t_.isBannerAdaptive;
    s.enableFirebaseLogs = t_.enableFirebaseLogs;
    s.maxWaitToShowOpenAd = t_.maxWaitToShowOpenAd;
    s.UserReviewLevelNo = t_.UserReviewLevelNo;
    s.isBannerAdmob = t_.isBannerAdmob;
    s.isOpenAdsAdmob = t_.isOpenAdsAdmob;
    s.EnableForceUpdate = t_.EnableForceUpdate;
    s.EnableNoInternetCheck = t_.EnableNoInternetCheck;
    s.areIntertitialsAdmob = t_.areIntertitialsAdmob;
    s.areRewardedAdmob = t_.areRewardedAdmob;
    s.isRVInterAdmob = t_.isRVInterAdmob;
    s.isBannerCollapseable = t_.isBannerCollapseable;
    return s;
  }
  void applyRemoteSettings(const services::RemoteSettings& s) override {
    t_.EnableLogs = s.EnableLogs;
    t_.DoubleBannerAds = s.DoubleBannerAds;
    t_.EnableOpenAds = s.EnableOpenAds;
    t_.ShowMultipleOpenAds = s.ShowMultipleOpenAds;
    t_.isTestModeEnabled = s.isTestModeEnabled;
    t_.EnableQualityControl = s.EnableQualityControl;
    t_.adTimerInter = s.adTimerInter;
    t_.EnableInAppReview_ = s.EnableInAppReview;
    t_.isBannerAdaptive = s.isBannerAdaptive;
    t_.enableFirebaseLogs = s.enableFirebaseLogs;
    t_.maxWaitToShowOpenAd = s.maxWaitToShowOpenAd;
    t_.UserReviewLevelNo = s.UserReviewLevelNo;
    t_.isBannerAdmob = s.isBannerAdmob;
    t_.isOpenAdsAdmob = s.isOpenAdsAdmob;
    t_.EnableForceUpdate = s.EnableForceUpdate;
    t_.EnableNoInternetCheck = s.EnableNoInternetCheck;
    t_.areIntertitialsAdmob = s.areIntertitialsAdmob;
    t_.areRewardedAdmob = s.areRewardedAdmob;
    t_.isRVInterAdmob = s.isRVInterAdmob;
    t_.isBannerCollapseable = s.isBannerCollapseable;
  }
  bool getValuesFromFirebase() const override { return t_.GetValuesFromFirebase; }
  void stopRemoteValues() override { t_.GetValuesFromFirebase = false; }
  void log(const std::string& message) override { t_.log(message); }
  void useTestAdUnits() override {
    // The ad network's published test units; the large banner uses the banner's.
    t_.AdmobBannerID = "ca-app-pub-3940256099942544/6300978111";
    t_.AdmobBigBannerID = "ca-app-pub-3940256099942544/6300978111";
    t_.AdmobOpenAdID = "ca-app-pub-3940256099942544/9257395921";
    t_.AdmobInterID = "ca-app-pub-3940256099942544/1033173712";
    t_.AdmobRVideoID = "ca-app-pub-3940256099942544/5224354917";
    t_.AdmobRVInterID = "ca-app-pub-3940256099942544/5354046379";
  }
  void moveLastAdShownTimeBack(int seconds) override {
    t_.lastAdShownTime -= int64_t{seconds} * 1000;
  }
  void enabelRVInterAds() override { t_.enabelRVInterAds(); }
  void startOpenAds() override { t_.startOpenAdsSignal(); }
  bool isInternetAvailable() override { return t_.isInternetAvailable(); }

 private:
  Trovix& t_;
};

Trovix::Trovix() : services_(std::make_unique<ServicesView>(*this)) {}

Trovix::~Trovix() = default;

services::FirebaseManager& Trovix::firebase() const {
  return engine().system<services::FirebaseManager>();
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

void Trovix::onFirstFrame() {
  if (Instance() != this) return;  // a second Trovix starts nothing
  firebase().attach(*services_);
  askForConsent();
}

void Trovix::onFrame() {
  if (StartFirebaseInitialization) {
    StartFirebaseInitialization = false;
    firebase().InitializeFirebase();
  }
}

void Trovix::onDestroyed() {
  engine::Singleton<Trovix>::clear(*this);
  firebase().detach(*services_);
}

// The consent service answers on its own thread: each answer goes to `next` on the main loop.
std::function<void(std::optional<platform::FormError>)> Trovix::onMainLoop(
    void (Trovix::*next)(std::optional<std::string>)) {
  auto post = engine().system<services::MainThreadQueue>().poster();
  return [post, self = engine::Ref<Trovix>(this), next](std::optional<platform::FormError> error) {
    std::optional<std::string> message;
    if (error) message = error->message;
    post([self, next, message] {
      if (Trovix* trovix = self.get()) (trovix->*next)(message);
    });
  };
}

void Trovix::askForConsent() {
  platform::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = isChildDirected;
  engine().system<platform::ConsentService>().update(request,
                                                     onMainLoop(&Trovix::consentInfoUpdated));
}

void Trovix::consentInfoUpdated(std::optional<std::string> error) {
  if (error) {
    log("Error in OnConsentInfoUpdated " + *error);
    StartFirebaseInitialization = true;
    return;
  }
  engine().system<platform::ConsentService>().loadAndShowConsentFormIfRequired(
      onMainLoop(&Trovix::consentFormDone));
}

void Trovix::consentFormDone(std::optional<std::string> error) {
  if (error) {
    engine::logError(*error);
    StartFirebaseInitialization = true;
    return;
  }
  if (engine().system<platform::ConsentService>().canRequestAds())
    StartFirebaseInitialization = true;
}

void Trovix::startOpenAdsSignal() {
  if (leftSplash_) return;
  leftSplash_ = true;
  if (!MainMenuSceneName.empty())
    engine().loadSceneInBackground(MainMenuSceneName, engine::LoadMode::Single);
}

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

void Trovix::setFirebaseRemoteFuntionsForGameLogic(
    std::function<void(RemoteDefaults&)> _customRemoteValuesFuntion,
    Callback PullGameLogicRemoteFuntion) {
  firebase().setFirebaseRemoteValuesGameLogicFN(std::move(_customRemoteValuesFuntion),
                                                std::move(PullGameLogicRemoteFuntion));
}

void Trovix::StartFirebaseInitializations() { StartFirebaseInitialization = true; }

void Trovix::enabelRVInterAds() {
  if (RVInterObj) RVInterObj->setActive(true);
}

int Trovix::getSessionNumber() const { return firebase().SDKsessionNumber; }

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

int64_t Trovix::getRemoteLong(const std::string& key, int64_t DefaultValue) {
  return firebase().getRemoteLong(key, DefaultValue);
}

bool Trovix::getRemoteValuebool(const std::string& key, bool DefaultValue) {
  return firebase().getRemoteValuebool(key, DefaultValue);
}

double Trovix::getValueDouble(const std::string& key, double DefaultValue) {
  return firebase().getValueDouble(key, DefaultValue);
}

std::string Trovix::getValueString(const std::string& key, const std::string& DefaultValue) {
  return firebase().getValueString(key, DefaultValue);
}

void Trovix::logEvent(const std::string& eventName) { firebase().logEvent(eventName); }

void Trovix::logEventWithStringValueParameter(const std::string& eventName,
                                              const std::string& parameterName,
                                              const std::string& parameterValue) {
  firebase().logEventWithStringValueParameter(eventName, parameterName, parameterValue);
}

void Trovix::logEventWithIntValueParameter(const std::string& eventName,
                                           const std::string& parameterName, int parameterValue) {
  firebase().logEventWithIntValueParameter(eventName, parameterName, parameterValue);
}

void Trovix::logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                                 LevelFailReason levelFailReason) {
  firebase().logLevelProgression(levelStatus, levelType, LevelNumber, levelFailReason);
}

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
