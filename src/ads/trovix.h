#pragma once
// Trovix, the in-house ad-mediation layer, as the game sees it: one persistent object in the
// start-up scene whose facade the menus and levels call for banners, interstitials, rewarded
// videos, analytics events and the review prompt.
//
// It runs the start-up: consent, then (from the frame after) the analytics and remote-
// configuration manager (services::FirebaseManager), whose start signal hands the rest to the
// app-open manager of `isOpenAdsAdmob` (app_open.h): the ad networks, the start-up ad and
// leaving the start-up scene. The main menu opens the layer with initTrovix; show calls before
// that are refused.
// The per-format ad managers sit on or under the Trovix object; in a scene without them the
// facade's hand-off to each (the private `to...` operations) finds no ready ad.
//
// Game code never calls a Trovix directly; it goes through withTrovix(), which skips the call
// when no Trovix object is loaded, so every scene also runs on its own.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "platform/remote_defaults.h"
#include "services/analytics_vocabulary.h"

namespace engine {
class Registry;
}
namespace platform {
struct FormError;
}
namespace services {
class FirebaseManager;
}

namespace ads {

// AdMob's banner positions.
enum class AdmobAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// AppLovin MAX's banner positions and ad-view (MREC) positions; the two lists are the same.
enum class MaxBannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};
enum class MaxAdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

// AdMob's banner size in density-independent pixels.
struct AdmobAdSize {
  int width = 320;
  int height = 50;
  static AdmobAdSize Banner() { return {320, 50}; }
  static AdmobAdSize MediumRectangle() { return {300, 250}; }
  bool operator==(const AdmobAdSize&) const = default;
};

// Analytics vocabulary sent by name with level progression.
using services::LevelFailReason;
using services::LevelStatus;
using services::LevelType;

// A call without arguments and without result; may be empty.
using Callback = std::function<void()>;
// Remote-configuration defaults as the game registers them, in order.
using RemoteValue = platform::RemoteValue;
using RemoteDefaults = platform::RemoteDefaults;

class Trovix : public engine::Component {
 public:
  // The live Trovix: the registered one, else the first live one among the loaded scenes
  // (which is then registered and kept across scene loads). Null when none is loaded.
  static Trovix* Instance();

  // Settings and state, in the order the ad layer keeps them.
  std::string sdkVersion = "Trovix_2_6";
  std::string SplashSceneName;
  std::string MainMenuSceneName;
  bool GetValuesFromFirebase = true;
  bool EnableLogs = true;
  bool DoubleBannerAds = false;
  bool EnableOpenAds = true;
  bool EnableNoInternetCheck = false;
  std::string Placeholder_Banner = "default";
  std::string Placeholder_BigBanner = "default";
  std::string Placeholder_RVInter = "default";
  std::string Placeholder_Inter = "default";
  std::string Placeholder_RV = "default";
  std::string Placeholder_OpenAd = "default";
  bool EnableBannerOnInit = false;
  bool _collapseableBanner = false;
  bool _adaptiveBanner = false;
  bool isChildDirected = false;
  std::string AdmobOpenAdID;
  std::string AdmobBannerID;
  std::string AdmobBigBannerID;
  std::string AdmobInterID;
  std::string AdmobRVideoID;
  std::string AdmobRVInterID;
  std::string ApplovinSDKKey;  // a secret: from platform::Secrets, never from scene data or logs
  std::string ApplovinOpenAdID;
  std::string ApplovinBannerUnitID;
  std::string ApplovinBigBannerUnitID;
  std::string ApplovoinInterestitialUnitID;
  std::string ApplovoinRewardedVideoUnitID;
  bool areIntertitialsAdmob = false;
  bool areRewardedAdmob = false;
  bool isBannerClicked = false;
  engine::GameObject* OpenAdBG = nullptr;
  engine::GameObject* RateUsDialog = nullptr;
  engine::GameObject* NoInternetDialog = nullptr;
  bool AdShowingAtTheMoment = false;
  bool EnableQualityControl = false;
  std::string currentActiveSceneName;
  // The full-screen ad clock, in seconds of the monotonic clock (Clock::realSeconds), so a wall
  // clock set back neither blocks nor frees interstitials.
  double lastAdShownTime = 0;
  int adTimerInter = 0;
  bool enableFirebaseLogs = true;
  bool AdsSDKInitialized = false;
  int UserReviewLevelNo = 3;
  bool isBannerAdmob = false;
  bool isBannerAdaptive = true;
  bool isBannerCollapseable = false;
  bool bannerCalledBeforeInit = false;
  bool isRVInterAdmob = false;
  bool bannerHideCallSent = false;
  bool bigBannerHideCallSent = false;
  bool bannerBeingShown = false;
  bool BigbannerBeingShown = false;
  bool isOpenAdsAdmob = false;
  bool ShowMultipleOpenAds = false;
  float maxWaitToShowOpenAd = 10;
  // Test ad units and the mediation debugger: on from the reset only in a development build
  // (platform setting "app.development"), so a failed analytics service never shows a player
  // test ads; remote "SDKTestMode" decides once remote values arrive.
  bool isTestModeEnabled = false;
  bool OpenAdCheck_BannerBeingShown = false;
  bool OpenAdCheck_BigBannerBeingShown = false;
  bool EnableForceUpdate = false;
  bool SDKInitCallSent = false;
  bool logOnce = true;
  Callback SDKInitSuccessCallback;
  bool StartFirebaseInitialization = false;
  bool runOnce = false;
  bool flg_openGoogleReviewDialog = false;
  bool pauseOpenAds = false;
  engine::GameObject* RVInterObj = nullptr;

  // What the consent service said of ad requests when consent was settled; the ad networks are
  // told this.
  bool consentAllowsAds = false;
  // The standard-banner placement the last initTrovix stored.
  AdmobAdPosition admobBannerPosition = AdmobAdPosition::Top;
  MaxBannerPosition maxBannerPosition = MaxBannerPosition::TopCenter;
  AdmobAdSize admobBannerSize = AdmobAdSize::Banner();
  // The large-banner placement the last showBigBanner stored, for its re-show after an
  // app-open ad.
  AdmobAdPosition admobBigBannerPosition = AdmobAdPosition::BottomRight;
  MaxAdViewPosition maxBigBannerPosition = MaxAdViewPosition::BottomRight;

  // Opening the ad layer and configuration.
  void initTrovix(AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                  bool isDefaultBannerAdaptive);
  bool isSDKInitialized() const { return AdsSDKInitialized; }
  void setSDKInitCallback(Callback _sdkInitCallBack);
  void setFirebaseRemoteFuntionsForGameLogic(
      std::function<void(RemoteDefaults&)> _customRemoteValuesFuntion,
      Callback PullGameLogicRemoteFuntion);
  void StartFirebaseInitializations();
  void enabelRVInterAds();
  int getSessionNumber() const;
  void log(const std::string& msg);
  void LogException(const std::exception* e, const std::optional<std::string>& msg);

  // Showing and hiding.
  void ShowBanner(const std::string& BannerAdPlaceholderName, AdmobAdSize AdmobAdsize,
                  AdmobAdPosition AdmobAdPosition, MaxBannerPosition bannerPosition,
                  bool collapsableBanner, bool adaptiveBanner);
  // The standard banner as the game asks for it everywhere (standard size, at the top,
  // collapsible, not adaptive); what scene events call.
  void ShowStandardBanner(const std::string& BannerAdPlaceholderName);
  void showBigBanner(const std::string& BannerAdPlaceholderName, AdmobAdPosition AdmobAdPosition,
                     MaxAdViewPosition bannerPosition);
  void hideBanner();
  void hideBigBanner();
  bool canShowDoubleBanners() const { return DoubleBannerAds; }
  // True when an interstitial show was started.
  bool ShowInterestitial(const std::string& placeHolderName, Callback interAdClosed);
  void showRewardedVideoAds(const std::string& placeHolderName, Callback rewardedAdCompleted,
                            Callback rewardedFailedCallback);
  void showRVInter(const std::string& placeHolderName, Callback rewardedAdCompleted,
                   Callback rewardedFailedCallback);
  bool isRewardedVideoAvailable();
  bool isInterestitialAvailable();
  bool isRewardedInterestitialAvailble();
  bool canShowInterBecauseOfTimeCheck();
  bool isInternetAvailable();

  // App-open control.
  void pauseOpenAdsTemporarily();
  void enableOpenAdsWhichWereTemporarilyPaused();
  bool isOpenAdsPaused() const { return pauseOpenAds; }
  // Seconds since `lastAdShownTime`.
  double secondsSinceLastAd() const;

  // Start-up: loads MainMenuSceneName in the background, once per run, while the start-up scene
  // is the active one; later calls do nothing. The app-open manager calls it when the start-up
  // ad has loaded, is ruled out or failed, or its wait ends.
  void leaveStartScene();

  // Remote configuration pass-throughs.
  int64_t getRemoteLong(const std::string& key, int64_t DefaultValue);
  bool getRemoteValuebool(const std::string& key, bool DefaultValue);
  double getValueDouble(const std::string& key, double DefaultValue);
  std::string getValueString(const std::string& key, const std::string& DefaultValue);

  // Analytics pass-throughs.
  void logEvent(const std::string& eventName);
  void logEventWithStringValueParameter(const std::string& eventName,
                                        const std::string& parameterName,
                                        const std::string& parameterValue);
  void logEventWithIntValueParameter(const std::string& eventName, const std::string& parameterName,
                                     int parameterValue);
  void logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                           LevelFailReason levelFailReason);

  // Review prompt and in-app update.
  bool ShowRateUsDialog(int currentGameLevel);
  void openReviewDialogByGoogle();
  void setUserReviewValue(int value);
  int getUserReviewValue() const;
  void startCheckingForAnUpdate();

  Trovix();
  ~Trovix() override;
  void onCreated() override;
  void onActive() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onInactive() override;
  void onFocus(bool hasFocus) override;
  void onDestroyed() override;

 private:
  class ServicesView;
  services::FirebaseManager& firebase() const;
  std::function<void(std::optional<platform::FormError>)> onMainLoop(
      void (Trovix::*next)(std::optional<std::string>));
  void askForConsent();
  void consentInfoUpdated(std::optional<std::string> error);
  void consentFormDone(std::optional<std::string> error);
  void consentSettled();
  // Remote configuration's start signal.
  void startOpenAdsSignal();
  // Ends the start-up wait when no start signal came in time (a service that never answers).
  void startUpTimedOut();
  bool refusedBeforeInit(bool open);
  void sceneLoaded();

  // Hand-offs to the per-format managers; a format without its manager finds no ready ad.
  void toBanners(AdmobAdSize size, AdmobAdPosition admobPosition, MaxBannerPosition maxPosition,
                 bool collapsible);
  void toBigBanners(AdmobAdPosition admobPosition, MaxAdViewPosition maxPosition);
  bool toInterstitials(const Callback& interAdClosed);
  void toRewardedVideo(const Callback& rewardedAdCompleted, const Callback& rewardedFailedCallback);
  void toRewardedInterstitial(const Callback& rewardedAdCompleted,
                              const Callback& rewardedFailedCallback);
  void toOpenAdsOnReturn();
  void toStoreReview();
  // The review manager's switch, else the remote value kept until it is loaded.
  bool reviewEnabled() const;

  std::unique_ptr<ServicesView> services_;
  bool EnableInAppReview_ = true;  // the review prompt's remote switch, until its manager exists
  bool leftStartScene_ = false;
  int sceneListener_ = 0;
  engine::RoutineHandle startUpWait_;
  engine::RoutineHandle openAdsRelease_;
};

// Runs `call` with the live Trovix; skipped when none is loaded.
template <class F>
void withTrovix(F&& call) {
  if (Trovix* trovix = Trovix::Instance()) call(*trovix);
}

// The same for calls with a result: `absent` when no Trovix is loaded.
template <class R, class F>
R withTrovix(R absent, F&& call) {
  if (Trovix* trovix = Trovix::Instance()) return call(*trovix);
  return absent;
}

void registerTrovixTypes(engine::Registry& registry);

}  // namespace ads
