/*
 * Stands between the game and the managers of the single ad formats: a show or hide call is
 * checked here and then passed on, for most formats by a switch that names the network. Start-up
 * runs from `onFirstFrame` through the consent answers to a flag that `onFrame` turns into the
 * Firebase start; the services then call back through `ServicesView`, and a timer leaves the start
 * scene if that takes too long. `initTrovix` opens the layer for shows separately. The time of the
 * last ad and the app-open pause are kept here because the format managers share them.
 */
#include "ads/trovix.h"

#include <sstream>

#include "ads/app_open.h"
#include "ads/banners.h"
#include "ads/interstitials.h"
#include "ads/network_start.h"
#include "ads/rewarded.h"
#include "ads/rv_inter.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"
#include "engine/scene/scene.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "platform/consent.h"
#include "platform/device.h"
#include "platform/secrets.h"
#include "services/attribution.h"
#include "services/firebase_manager.h"
#include "services/main_thread_queue.h"
#include "services/review_manager.h"
#include "services/update_manager.h"

namespace ads {

namespace {
constexpr const char* kNotInitialized =
    "!!!!SDK is not Initialized. Make sure you have called init funtion.!!!";
}

// Trovix as the analytics and remote-configuration manager sees it.
class Trovix::ServicesView : public services::AdLayer {
 public:
  // Keeps a plain reference: the view is owned by the Trovix it points to, so it cannot outlive
  // it.
  explicit ServicesView(Trovix& trovix) : t_(trovix) {}

  // The counterpart of `applyRemoteSettings`, field by field. A new setting has to go into both,
  // or a value read here and applied again would be lost on the way.
  services::RemoteSettings remoteSettings() const override {
    services::RemoteSettings s;
    s.EnableLogs = t_.EnableLogs;
    s.DoubleBannerAds = t_.DoubleBannerAds;
    s.EnableOpenAds = t_.EnableOpenAds;
    s.ShowMultipleOpenAds = t_.ShowMultipleOpenAds;
    s.isTestModeEnabled = t_.isTestModeEnabled;
    s.EnableQualityControl = t_.EnableQualityControl;
    s.adTimerInter = t_.adTimerInter;
    // Asked through `reviewEnabled`, because a loaded review manager holds the value that counts.
    s.EnableInAppReview = t_.reviewEnabled();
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
    // Written in two places: `reviewEnabled` reads the review manager when one is loaded and this
    // field otherwise.
    t_.EnableInAppReview_ = s.EnableInAppReview;
    if (auto* review = services::GooglePlayReviewManager::Instance())
      review->EnableInAppReview = s.EnableInAppReview;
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
  // Only the AdMob ids change; the MAX unit ids stay as configured. An id is read when a load is
  // requested, so an ad requested earlier keeps its old unit.
  void useTestAdUnits() override {
    // The ad network's published test units; the large banner uses the banner's.
    t_.AdmobBannerID = "ca-app-pub-3940256099942544/6300978111";
    t_.AdmobBigBannerID = "ca-app-pub-3940256099942544/6300978111";
    t_.AdmobOpenAdID = "ca-app-pub-3940256099942544/9257395921";
    t_.AdmobInterID = "ca-app-pub-3940256099942544/1033173712";
    t_.AdmobRVideoID = "ca-app-pub-3940256099942544/5224354917";
    t_.AdmobRVInterID = "ca-app-pub-3940256099942544/5354046379";
  }
  // Makes the last ad look older, so the next interstitial is allowed sooner. With `adTimerInter`
  // at 30 and an ad 10 s ago, moving back by 25 gives 35 s elapsed, and the check passes.
  void moveLastAdShownTimeBack(int seconds) override { t_.lastAdShownTime -= seconds; }
  void enabelRVInterAds() override { t_.enabelRVInterAds(); }
  void startOpenAds() override { t_.startOpenAdsSignal(); }
  bool isInternetAvailable() override { return t_.isInternetAvailable(); }

 private:
  Trovix& t_;
};

Trovix::Trovix() : services_(std::make_unique<ServicesView>(*this)) {}

// Defined here because `ServicesView` is complete only in this file; destroying the `unique_ptr`
// to it needs the full type.
Trovix::~Trovix() = default;

services::FirebaseManager& Trovix::firebase() const {
  return engine().system<services::FirebaseManager>();
}

Trovix* Trovix::Instance() {
  using Slot = engine::Singleton<Trovix>;
  // Read before `find`, so the two answers can be compared. An object that turns up without having
  // been the registered one is marked here to survive scene loads, as `onCreated` does for itself.
  Trovix* registered = Slot::get();
  Trovix* found = Slot::find();
  if (found && found != registered) found->engine().dontDestroyOnLoad(&found->gameObject());
  return found;
}

// ---------------------------------------------------------------- start-up

void Trovix::onCreated() {
  engine::Singleton<Trovix>::claim(*this);
  engine().dontDestroyOnLoad(&gameObject());
  // The pacing clock starts as if an ad had just been shown, so the first interstitial also has to
  // wait out `adTimerInter`. `onFirstFrame` sets it once more.
  lastAdShownTime = engine().clock().realSeconds();
}

void Trovix::onActive() {
  // Zero means no listener. The check keeps a repeated activation from registering a second one.
  if (!sceneListener_)
    sceneListener_ = engine().addSceneLoadedListener(
        [this](engine::Scene&, engine::LoadMode) { sceneLoaded(); });
}

void Trovix::onInactive() {
  // The listener captures `this`, so it has to be taken off while the object still exists.
  if (sceneListener_) engine().removeSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
}

void Trovix::sceneLoaded() {
  // Start-up relies on this name: once it differs from `SplashSceneName`, the timer and
  // `leaveStartScene` do nothing.
  if (engine::Scene* active = engine().activeScene()) currentActiveSceneName = active->name;
}

void Trovix::onFirstFrame() {
  if (Instance() != this) return;  // a second Trovix starts nothing
  log("Trovix Started.");
  // Set by hand, so the comparisons with `SplashSceneName` hold even when no scene load has been
  // heard of since activation.
  currentActiveSceneName = SplashSceneName;
  engine().system<platform::Device>().setSleepTimeout(platform::SleepTimeout::NeverSleep);
  lastAdShownTime = engine().clock().realSeconds();
  // Overwrites whatever the field held before. Remote settings applied later can change it again.
  isTestModeEnabled = engine().system<platform::Device>().developmentBuild();
  if (isTestModeEnabled) log("Test mode is on: this is a development build.");
  ApplovinSDKKey = engine().system<platform::Secrets>().get(platform::kApplovinSDKKey).value_or("");
  if (ApplovinSDKKey.empty())
    log("The MAX SDK key is not configured (PAWPRINT_APPLOVIN_SDK_KEY or secrets.json).");
  if (MainMenuSceneName.empty())
    engine::logError("Trovix on " + gameObject().path() +
                     ": MainMenuSceneName is empty, so start-up cannot leave the start scene");
  // The view has to be in place before consent is asked, since the consent answer leads to the
  // Firebase start, and the services reach Trovix through this view.
  firebase().attach(*services_);
  // Test mode is read when attribution starts, not now, so a remote change made in between counts.
  // If Trovix is gone by then, the call gets false.
  firebase().forwarders.startAttribution = [self = engine::Ref<Trovix>(this)](bool available) {
    services::startAttribution(available, self.get() && self.get()->isTestModeEnabled);
  };
  // Whatever the services do, the start-up scene is left within the wait.
  startUpWait_ = invoke(maxWaitToShowOpenAd, [this] { startUpTimedOut(); });
  askForConsent();
}

// Carries out requests that other code raised as flags. Each flag is cleared before its call, so a
// request raised again during the call is kept for the next frame, and several in one frame lead
// to one call.
void Trovix::onFrame() {
  if (StartFirebaseInitialization) {
    StartFirebaseInitialization = false;
    firebase().InitializeFirebase();
  }
  if (flg_openGoogleReviewDialog) {
    flg_openGoogleReviewDialog = false;
    toStoreReview();
  }
}

void Trovix::onDestroyed() {
  engine::Singleton<Trovix>::clear(*this);
  // `services_` is destroyed with this object, so the Firebase manager has to let go of the view
  // first.
  firebase().detach(*services_);
}

// The consent service answers on its own thread: each answer goes to `next` on the main loop.
std::function<void(std::optional<platform::FormError>)> Trovix::onMainLoop(
    void (Trovix::*next)(std::optional<std::string>)) {
  auto post = engine().system<services::MainThreadQueue>().poster();
  // The poster is fetched beforehand and copied into the callback, so the answering thread needs
  // nothing from the engine. The error is reduced to its text there, as a copy that can travel to
  // the main loop.
  return [post, self = engine::Ref<Trovix>(this), next](std::optional<platform::FormError> error) {
    std::optional<std::string> message;
    if (error) message = error->message;
    // The reference is resolved only inside the posted function, on the main loop. An answer that
    // arrives after Trovix was destroyed is dropped.
    post([self, next, message] {
      if (Trovix* trovix = self.get()) (trovix->*next)(message);
    });
  };
}

void Trovix::askForConsent() {
  platform::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = isChildDirected;
  // First step of a chain: `consentInfoUpdated` follows, then, unless the update failed, the form
  // and `consentFormDone`. Both routes end in `consentSettled`.
  engine().system<platform::ConsentService>().update(request,
                                                     onMainLoop(&Trovix::consentInfoUpdated));
}

void Trovix::consentInfoUpdated(std::optional<std::string> error) {
  // A failed update skips the form but does not stop start-up; `consentSettled` still asks the
  // service whether ads may be requested.
  if (error) {
    log("Error in OnConsentInfoUpdated " + *error);
    consentSettled();
    return;
  }
  engine().system<platform::ConsentService>().loadAndShowConsentFormIfRequired(
      onMainLoop(&Trovix::consentFormDone));
}

void Trovix::consentFormDone(std::optional<std::string> error) {
  if (error) engine::logError(*error);
  consentSettled();
}

// Every outcome starts the services: without permission to request ads the game still counts
// its session, reads its remote values and leaves the start-up scene; the ad networks are told
// that ads may not be requested.
void Trovix::consentSettled() {
  // Asked only now, as the player's choice in the form can change the answer.
  consentAllowsAds = engine().system<platform::ConsentService>().canRequestAds();
  if (!consentAllowsAds) log("Consent does not allow ad requests; the services start without.");
  // Raised as a flag, so Firebase starts from `onFrame` and not inside the consent answer.
  StartFirebaseInitialization = true;
}

// The app-open manager of the chosen network takes over the start-up and its wait. A start
// scene without it still starts the networks and is left at once.
void Trovix::startOpenAdsSignal() {
  // The wait ends on both routes below: the app-open manager brings its own, and without one the
  // start scene is left at once.
  stopRoutine(startUpWait_);
  if (OpenAdFlow* openAds = chosenOpenAds(*this)) {
    openAds->CallFromFirebase_StartOpenAdFuntionality = true;
    return;
  }
  log("No app-open manager for this network is loaded; starting the ad networks directly.");
  // The app-open manager would otherwise see to this, so the networks have to be started here
  // before the scene is left.
  startAdNetworks(*this);
  leaveStartScene();
}

void Trovix::startUpTimedOut() {
  // The timer has fired, so its handle is dropped before `leaveStartScene` would try to stop it.
  startUpWait_ = {};
  if (leftStartScene_ || currentActiveSceneName != SplashSceneName) return;
  std::ostringstream line;
  line << "Start-up not finished after " << maxWaitToShowOpenAd << "S; leaving the start scene.";
  log(line.str());
  leaveStartScene();
}

void Trovix::leaveStartScene() {
  // The name alone is not enough: while the main menu loads in the background, it still reads as
  // the start scene. The flag covers that gap, so a second caller cannot start a second load.
  if (leftStartScene_ || currentActiveSceneName != SplashSceneName) return;
  leftStartScene_ = true;
  stopRoutine(startUpWait_);
  if (!MainMenuSceneName.empty())
    engine().loadSceneInBackground(MainMenuSceneName, engine::LoadMode::Single);
}

// ---------------------------------------------------------------- opening the layer

void Trovix::initTrovix(AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                        bool /*isDefaultBannerAdaptive*/) {
  engine::debugLog("SDK VERSION: " + sdkVersion);
  // The positions are taken on every call, while everything after the `runOnce` check happens
  // once. A later call can therefore move the banners without opening the layer again.
  maxBannerPosition = bannerPosition;
  admobBannerPosition = AdmobBannerPosition;
  admobBannerSize = AdmobAdSize::Banner();
  // The managers keep them too: a banner shown again after an app-open ad takes theirs.
  if (MaxBanners* max = MaxBanners::Instance()) max->CurrentSimpleBannerPosition = bannerPosition;
  if (AdmobBanners* admob = AdmobBanners::Instance()) {
    admob->CurrentSimpleBannerPosition = AdmobBannerPosition;
    admob->CurrentSimpleBannerSize = AdmobAdSize::Banner();
  }
  if (runOnce) return;
  if (EnableQualityControl) {
    auto& qualityControl = engine().system<platform::QualityControl>();
    qualityControl.create();
    qualityControl.start();
    log("QC Started");
  }
  if (auto* review = services::GooglePlayReviewManager::Instance()) review->loadData();
  runOnce = true;
  logEventWithStringValueParameter("SDKInfo", "Version", sdkVersion);
  if (EnableForceUpdate)
    startCheckingForAnUpdate();
  else
    log("App Update is Disabled.");
  // The show calls test these two flags: rewarded formats look at `SDKInitCallSent`, interstitials
  // and big banners at `AdsSDKInitialized`. Both are set before the banner and the callback below,
  // so a callback that shows an ad is not refused.
  SDKInitCallSent = true;
  AdsSDKInitialized = true;
  if (EnableBannerOnInit || bannerCalledBeforeInit) {
    // This banner is adaptive and not collapsible, and `ShowBanner` stores both choices over the
    // earlier ones. The placeholder is the one stored last.
    ShowBanner(Placeholder_Banner, admobBannerSize, admobBannerPosition, maxBannerPosition, false,
               true);
    bannerCalledBeforeInit = false;
    log("Show Banner Called Before Init.");
  }
  // Whoever waits for the layer hears of it once, with or without a banner.
  if (SDKInitSuccessCallback) {
    // Emptied before the call, so a callback that comes back into this object does not find itself
    // still stored.
    Callback opened = std::move(SDKInitSuccessCallback);
    SDKInitSuccessCallback = nullptr;
    opened();
  }
}

void Trovix::setSDKInitCallback(Callback _sdkInitCallBack) {
  // A callback given once the layer is open would otherwise never run.
  if (AdsSDKInitialized) {
    if (_sdkInitCallBack) _sdkInitCallBack();
    return;
  }
  // There is one slot, so a callback given before the layer opens replaces the one given earlier.
  SDKInitSuccessCallback = std::move(_sdkInitCallBack);
}

void Trovix::setFirebaseRemoteFuntionsForGameLogic(
    std::function<void(RemoteDefaults&)> _customRemoteValuesFuntion,
    Callback PullGameLogicRemoteFuntion) {
  firebase().setFirebaseRemoteValuesGameLogicFN(std::move(_customRemoteValuesFuntion),
                                                std::move(PullGameLogicRemoteFuntion));
}

// Only raises the flag; the start itself happens in `onFrame`.
void Trovix::StartFirebaseInitializations() { StartFirebaseInitialization = true; }

void Trovix::enabelRVInterAds() {
  // Switches on the object that carries the rewarded interstitial manager. Nothing happens when
  // the scene has not set it.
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

// Both arguments are optional, and each is logged only when present.
void Trovix::LogException(const std::exception* e, const std::optional<std::string>& msg) {
  if (msg) engine::debugLog("Exception Helper Message: " + *msg);
  if (e) engine::debugLog(std::string("Exception: ") + e->what());
}

// ---------------------------------------------------------------- showing and hiding

// A show call that needs the open layer before initTrovix ran is refused. It does not quit the
// app: the caller carries on as with no ad ready.
bool Trovix::refusedBeforeInit(bool open) {
  // The answer is turned round: true means that the caller has to stop. An open layer passes
  // without a log line.
  if (!open) log(kNotInitialized);
  return !open;
}

void Trovix::ShowBanner(const std::string& BannerAdPlaceholderName, AdmobAdSize AdmobAdsize,
                        AdmobAdPosition AdmobAdPosition, MaxBannerPosition bannerPosition,
                        bool collapsableBanner, bool adaptiveBanner) {
  // Stored before the connection check, so the latest request's name and options are kept even
  // when no banner is shown. Unlike the other show calls, this one does not ask whether the layer
  // is open.
  Placeholder_Banner = BannerAdPlaceholderName;
  _collapseableBanner = collapsableBanner;
  _adaptiveBanner = adaptiveBanner;
  if (!isInternetAvailable()) return;
  toBanners(AdmobAdsize, AdmobAdPosition, bannerPosition, collapsableBanner);
}

void Trovix::showBigBanner(const std::string& BannerAdPlaceholderName,
                           AdmobAdPosition AdmobAdPosition, MaxAdViewPosition bannerPosition) {
  // Name and positions are kept even when the call is refused below.
  Placeholder_BigBanner = BannerAdPlaceholderName;
  admobBigBannerPosition = AdmobAdPosition;
  maxBigBannerPosition = bannerPosition;
  if (refusedBeforeInit(AdsSDKInitialized)) return;
  toBigBanners(AdmobAdPosition, bannerPosition);
}

void Trovix::ShowStandardBanner(const std::string& BannerAdPlaceholderName) {
  // The short form that scenes reach under the name "ShowBanner": at the top, collapsible and not
  // adaptive.
  ShowBanner(BannerAdPlaceholderName, AdmobAdSize::Banner(), AdmobAdPosition::Top,
             MaxBannerPosition::TopCenter, true, false);
}

void Trovix::hideBanner() {
  if (isBannerAdmob) {
    if (AdmobBanners* banners = AdmobBanners::Instance()) banners->hideBanner();
  } else if (MaxBanners* banners = MaxBanners::Instance()) {
    banners->hideBanner();
  }
}

void Trovix::hideBigBanner() {
  if (isBannerAdmob) {
    if (AdmobBanners* banners = AdmobBanners::Instance()) banners->hideBigBanner();
  } else if (MaxBanners* banners = MaxBanners::Instance()) {
    banners->hideBigBanner();
  }
}

bool Trovix::ShowInterestitial(const std::string& placeHolderName, Callback interAdClosed) {
  Placeholder_Inter = placeHolderName;
  // The connection is checked before the layer, so the no-internet dialog can open even before
  // `initTrovix`. When either check answers false, `interAdClosed` is not called, and the caller
  // has to carry on by itself.
  if (!isInternetAvailable()) return false;
  if (refusedBeforeInit(AdsSDKInitialized)) return false;
  return toInterstitials(interAdClosed);
}

void Trovix::showRewardedVideoAds(const std::string& placeHolderName, Callback rewardedAdCompleted,
                                  Callback rewardedFailedCallback) {
  Placeholder_RV = placeHolderName;
  // A request that stops at either of these checks runs neither callback. A caller that must have
  // an answer needs a fallback of its own, as the offer popup has in `awaitAnswer`.
  if (refusedBeforeInit(SDKInitCallSent)) return;
  if (!isInternetAvailable()) return;
  toRewardedVideo(rewardedAdCompleted, rewardedFailedCallback);
}

void Trovix::showRVInter(const std::string& placeHolderName, Callback rewardedAdCompleted,
                         Callback rewardedFailedCallback) {
  Placeholder_RVInter = placeHolderName;
  if (refusedBeforeInit(SDKInitCallSent)) return;
  if (!isInternetAvailable()) return;
  // On the other route the request becomes a rewarded video: `showRewardedVideoAds` stores the
  // same name as `Placeholder_RV` and goes through both checks again.
  if (isRVInterAdmob)
    toRewardedInterstitial(rewardedAdCompleted, rewardedFailedCallback);
  else
    showRewardedVideoAds(placeHolderName, std::move(rewardedAdCompleted),
                         std::move(rewardedFailedCallback));
}

bool Trovix::isRewardedVideoAvailable() {
  RVManager* manager = RVManager::Instance();
  // Asking has a side effect: when no video is ready, the manager requests a load.
  const bool ready = manager && manager->isRewardedVideoAdAvailable();
  log(ready ? "Rewarded Video is available." : "Rewarded Video is not available.");
  return ready;
}

bool Trovix::isInterestitialAvailable() {
  InterestitialsManager* manager = InterestitialsManager::Instance();
  return manager && manager->isInterestitialReadyToShow();
}

// Without its manager (rewarded interstitials not on AdMob) there is none.
bool Trovix::isRewardedInterestitialAvailble() {
  AdmobRVInter* manager = AdmobRVInter::Instance();
  const bool ready = manager && manager->isRewardedIntertitialAvailable();
  log(ready ? "Rewarded Interstitial is available." : "Rewarded Interstitial is not available.");
  return ready;
}

// Measured in real seconds, so the time goes on while game time is stopped.
double Trovix::secondsSinceLastAd() const {
  return engine().clock().realSeconds() - lastAdShownTime;
}

bool Trovix::canShowInterBecauseOfTimeCheck() {
  const double elapsed = secondsSinceLastAd();
  std::ostringstream line;
  line << "LastAdShow Time: " << elapsed << "/" << adTimerInter;
  log(line.str());
  // The comparison is strict: with `adTimerInter` at 30, exactly 30 s is still refused and 30.1 s
  // passes.
  return elapsed > static_cast<double>(adTimerInter);
}

// True means that the caller may go on, not that there is a connection: with
// `EnableNoInternetCheck` off, an offline device gets true as well. Each offline check also logs
// an event.
bool Trovix::isInternetAvailable() {
  log("Checking Internet Connection.");
  if (engine().system<platform::Device>().internetReachability() !=
      platform::NetworkReachability::NotReachable) {
    log("Network Aavailable.");
    return true;
  }
  logEvent("NoInternetConnection");
  log("There is No Network Connection.");
  if (EnableNoInternetCheck) {
    // The answer is false even when no dialog is set, so the caller stops without a message to the
    // player.
    if (NoInternetDialog) NoInternetDialog->setActive(true);
    return false;
  }
  log("No Internet Dialog is Disabled.");
  return true;
}

// ---------------------------------------------------------------- hand-offs

void Trovix::toBanners(AdmobAdSize size, AdmobAdPosition admobPosition,
                       MaxBannerPosition maxPosition, bool collapsible) {
  // Both networks' positions are passed in because their types differ, and only the one that fits
  // is used. `collapsible` reaches AdMob only; the MAX call has no such option.
  if (isBannerAdmob) {
    if (AdmobBanners* banners = AdmobBanners::Instance())
      banners->ShowBanner(size, admobPosition, collapsible, _adaptiveBanner);
  } else if (MaxBanners* banners = MaxBanners::Instance()) {
    banners->ShowBanner(maxPosition, _adaptiveBanner);
  }
}

void Trovix::toBigBanners(AdmobAdPosition admobPosition, MaxAdViewPosition maxPosition) {
  if (isBannerAdmob) {
    if (AdmobBanners* banners = AdmobBanners::Instance()) banners->showBigBanner(admobPosition);
  } else if (MaxBanners* banners = MaxBanners::Instance()) {
    banners->showBigBanner(maxPosition);
  }
}

bool Trovix::toInterstitials(const Callback& interAdClosed) {
  // With a manager, its own answer is passed through. The two exits below both answer false and
  // differ only in the log line; neither runs the callback.
  if (InterestitialsManager* manager = InterestitialsManager::Instance())
    return manager->ShowInterestitial(interAdClosed);
  // Without its manager (a scene of its own): the pacing check, then no ad.
  if (!canShowInterBecauseOfTimeCheck()) {
    log("Cannot Show Ads because of time.");
    return false;
  }
  log("Inter Ad Failed to Show.");
  return false;
}

// Without its manager (a scene of its own) no ad is ready: the caller hears so at once.
void Trovix::toRewardedVideo(const Callback& rewardedAdCompleted,
                             const Callback& rewardedFailedCallback) {
  if (RVManager* manager = RVManager::Instance())
    return manager->showRewardedVideoAds(rewardedAdCompleted, rewardedFailedCallback);
  log("Rewarded Video Ad is not available.");
  if (rewardedFailedCallback) rewardedFailedCallback();
}

void Trovix::toRewardedInterstitial(const Callback& rewardedAdCompleted,
                                    const Callback& rewardedFailedCallback) {
  if (AdmobRVInter* manager = AdmobRVInter::Instance())
    return manager->showAdmobRVInter(Placeholder_RVInter, rewardedAdCompleted,
                                     rewardedFailedCallback);
  log("Admob RV Inter Failed to Show. Either it is Null of is not Able to Show.");
  // This runs inside the caller's own call, while the manager answers on a later frame. Callers
  // need their state ready before they ask.
  if (rewardedFailedCallback) rewardedFailedCallback();
}

void Trovix::toOpenAdsOnReturn() {
  if (OpenAdFlow* openAds = chosenOpenAds(*this)) openAds->checkForOpenAdsOnStateChanged(true);
}

void Trovix::toStoreReview() {
  if (auto* review = services::GooglePlayReviewManager::Instance())
    review->ShowRateUsDialog();
  else
    log("No review manager is loaded.");
}

// ---------------------------------------------------------------- app-open control and focus

// A release still pending from an earlier ad would end this pause while the new ad is up: it is
// dropped, and the pause holds until the next release.
void Trovix::pauseOpenAdsTemporarily() {
  pauseOpenAds = true;
  stopRoutine(openAdsRelease_);
  log("Open Ads Paused Temporarily.");
}

// Each call restarts the 15 s (game time) before the pause ends.
void Trovix::enableOpenAdsWhichWereTemporarilyPaused() {
  log("Open Ads will be enabled again in 15 seconds.");
  // One release at most is pending. Calls at 0 s and 10 s end the pause at 25 s, not at 15 s.
  stopRoutine(openAdsRelease_);
  openAdsRelease_ = invoke(15.0, [this] {
    pauseOpenAds = false;
    openAdsRelease_ = {};
    log("Open Ads are enabled again.");
  });
}

// The player back from a banner's page gets 15 s (game time) without an app-open ad, counted
// from the return: the pause is set again, as the 15 s from the click may have run out while the
// page was up, and leaving for the page does not start the count.
void Trovix::onFocus(bool hasFocus) {
  // This comes before the pause check below, so the pause set here already blocks an app-open ad
  // for this same return.
  if (isBannerClicked && hasFocus) {
    // Cleared at the first return, so later returns are not taken for a return from the banner's
    // page.
    isBannerClicked = false;
    pauseOpenAdsTemporarily();
    enableOpenAdsWhichWereTemporarilyPaused();
  }
  if (!hasFocus) {
    log("App lost focus.");
    return;
  }
  log("App gained focus.");
  if (pauseOpenAds) {
    log("Cannot Show Open Ads because they are Temporarily Disabled.");
    return;
  }
  // Before `initTrovix` has opened the layer, a return to the app shows nothing.
  if (AdsSDKInitialized) {
    log("Checking for an Open Ad on return.");
    toOpenAdsOnReturn();
  }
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

bool Trovix::reviewEnabled() const {
  // The review manager's own value wins when one is loaded; the field here serves only without it.
  if (auto* review = services::GooglePlayReviewManager::Instance())
    return review->EnableInAppReview;
  return EnableInAppReview_;
}

// Goes through the conditions in turn, and the first that fails ends the call with false. True
// means that the dialog was switched on, not that the player rated the game.
bool Trovix::ShowRateUsDialog(int currentGameLevel) {
  if (!reviewEnabled()) {
    engine::debugLog("Review System is Disabled.");
    return false;
  }
  engine::debugLog("Review System is Enabled. Starting Review Logic.");
  // Any stored value other than 0 counts as reviewed.
  if (getUserReviewValue() != 0) {
    engine::debugLog("Cannot Show Review, Already done by User.");
    return false;
  }
  // The level must match exactly: with `UserReviewLevelNo` at 5, a call for level 5 can open the
  // dialog and one for level 6 cannot.
  if (currentGameLevel != UserReviewLevelNo) {
    engine::debugLog("Level Not Matched.Rating Dialog will not be shown.");
    return false;
  }
  engine::debugLog("Level Matched.Trying to Show Rating Dialog");
  if (!RateUsDialog) {
    log("RateUsDialog is not set; no rate dialog to show.");
    return false;
  }
  RateUsDialog->setActive(true);
  // The large banner could otherwise cover the dialog. Nothing here brings it back afterwards.
  hideBigBanner();
  return true;
}

// Raises a flag for `onFrame`, so several calls within a frame open one dialog.
void Trovix::openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }

// The key has to stay the same here and in `getUserReviewValue`. Under a new key, players who have
// already reviewed would read as 0 and could be asked again.
void Trovix::setUserReviewValue(int value) { engine().store().SetInt("userhasreviewed", value); }

int Trovix::getUserReviewValue() const { return engine().store().GetInt("userhasreviewed", 0); }

void Trovix::startCheckingForAnUpdate() {
  if (auto* update = services::InAppUpdate::Instance())
    update->startCheckingForAnUpdate();
  else
    log("No in-app update manager is loaded.");
}

void registerTrovixTypes(engine::Registry& registry) {
  // Fields and operations are registered under text names that are independent of the C++ ones:
  // "ShowBanner" leads to `ShowStandardBanner`, which needs a single argument where the full
  // `ShowBanner` takes six.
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
      .op("ShowBanner", &Trovix::ShowStandardBanner)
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
