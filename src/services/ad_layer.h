#pragma once
// What the analytics and remote-configuration manager needs of the ad layer it serves. The ad
// layer (the persistent Trovix object) attaches itself when it starts; until one is attached the
// manager works on its own copy of the reset values, so it also runs without ads.
#include <string>

namespace services {

// The values remote configuration sets, under the field names they have in the ad layer; each
// starts at the ad layer's reset value.
struct RemoteSettings {
  bool EnableLogs = true;
  bool DoubleBannerAds = false;
  bool EnableOpenAds = true;
  bool ShowMultipleOpenAds = false;
  bool isTestModeEnabled = false;  // on from the start only in a development build
  bool EnableQualityControl = false;
  int adTimerInter = 0;
  bool EnableInAppReview = true;  // the review manager's switch
  bool isBannerAdaptive = true;
  bool enableFirebaseLogs = true;
  float maxWaitToShowOpenAd = 10;
  int UserReviewLevelNo = 3;
  bool isBannerAdmob = false;
  bool isOpenAdsAdmob = false;
  bool EnableForceUpdate = false;
  bool EnableNoInternetCheck = false;
  bool areIntertitialsAdmob = false;
  bool areRewardedAdmob = false;
  bool isRVInterAdmob = false;
  bool isBannerCollapseable = false;
};

class AdLayer {
 public:
  virtual ~AdLayer() = default;
  // The values as they are now: the "current" defaults registered before a fetch.
  virtual RemoteSettings remoteSettings() const = 0;
  virtual void applyRemoteSettings(const RemoteSettings& settings) = 0;
  // GetValuesFromFirebase: whether remote values are fetched at all.
  virtual bool getValuesFromFirebase() const = 0;
  virtual void stopRemoteValues() = 0;
  // The ad layer's log, under its logging switch.
  virtual void log(const std::string& message) = 0;
  // Test mode: the ad network's published test units replace the ad units.
  virtual void useTestAdUnits() = 0;
  // The full-screen ad clock goes back, so the first interstitial is not held back.
  virtual void moveLastAdShownTimeBack(int seconds) = 0;
  virtual void enabelRVInterAds() = 0;
  // The start signal on the app-open manager of the network `isOpenAdsAdmob` picks.
  virtual void startOpenAds() = 0;
  virtual bool isInternetAvailable() = 0;
};

}  // namespace services
