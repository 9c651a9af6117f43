#pragma once
// App-open ads, one manager per network: MaxOpenAds and AdmobOpenAds, of which
// Trovix::isOpenAdsAdmob picks one. The chosen one also runs the start-up: woken by the start
// signal, it starts the wait for the start-up ad and both ad networks (its own first), asks for
// the first full-screen loads, shows the start-up ad 0.2 s (real time) after it loads while the
// main menu loads behind it, and leaves the start scene through Trovix::leaveStartScene at the
// latest when the wait ends. Later, with ShowMultipleOpenAds, a return to the app shows the held
// ad under the 30-second rule, and each close asks for the next one a second later.
//
// Both managers share OpenAdFlow (the flags, the wait, show and close); each adds its network's
// load, show and events. Sound where the networks' own flow is not: MAX starts whenever a format
// is on it, and is told the consent the player gave; a display failure clears the showing flag
// and reports no impression; loads wait while a full-screen ad is on screen and shows are
// refused then, so the ad on screen is never replaced.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/trovix.h"
#include "engine/object/component.h"
#include "platform/ad_networks.h"

namespace ads {

class OpenAdFlow {
 public:
  // The network's own steps.
  struct Network {
    std::function<bool()> holdsAd;  // a loaded ad the network can show
    std::function<void()> load;
    std::function<void()> present;  // report the request and show the held ad
    std::function<void()> startSdks;
  };

  OpenAdFlow(engine::Component& owner, Network network);

  bool isShowingOpenAd = false;
  bool OpenAdDismissed = false;
  double loadTime = 0;  // Clock::realSeconds of the last successful load
  bool openAdIsShownOnceOnStart = false;
  bool CallFromFirebase_StartOpenAdFuntionality = false;
  bool flg_LoadOpenAd = false;
  bool flg_showOpenAd = false;
  bool flg_temp = false;
  bool flg_stopSceneWait = false;

  static constexpr double kExpirySeconds = 4 * 3600;
  static constexpr double kReturnGapSeconds = 30;

  void frame();
  bool IsOpenAdAvailable();
  bool shouldShowOpenAdOnAppStateChanged();
  void checkForOpenAdsOnStateChanged(bool focus);
  void showOpenAds();
  void delayLoadCall();
  void MaxWaitToSwitchScenes();
  void stopWait();

  // The start-up decision once the own network has started; true when it asked for a load.
  bool decideAtStartUp();
  void loaded();
  void loadFailed(const std::string& message);
  void displayed();
  void closed();
  void displayFailed(const std::string& message);

  bool onStartScene() const;
  Trovix* trovix() const { return Trovix::Instance(); }
  double now() const;

 private:
  void reshowHiddenBanners();
  bool screenBusy() const;

  engine::Component& owner_;
  Network network_;
  engine::RoutineHandle wait_, show_, reload_;
};

class MaxOpenAds : public engine::Component {
 public:
  static MaxOpenAds* Instance();

  MaxOpenAds();
  OpenAdFlow flow;
  bool flg_loadOpenAdonStartUpForInterLoading = false;

  void InternalOpeanAdOnStartup();
  void LoadOpenAds();

  void onCreated() override;
  void onFrame() override { flow.frame(); }
  void onDestroyed() override;

 private:
  using Info = platform::MaxSdk::AdInfo;
  using Error = platform::MaxSdk::ErrorInfo;
  bool forUs(const std::string& unit) const;
  void maxStarted();
  void startAdmobAfterMax();
  void present();
  void onLoaded(std::string unit, Info info);
  void onLoadFailed(std::string unit, Error error);
  void onDisplayed(std::string unit, Info info);
  void onDisplayFailed(std::string unit, Error error, Info info);
  void onHidden(std::string unit, Info info);
  void onRevenuePaid(std::string unit, Info info);
  void onClicked(std::string unit, Info info);
};

class AdmobOpenAds : public engine::Component {
 public:
  static AdmobOpenAds* Instance();

  AdmobOpenAds();
  OpenAdFlow flow;
  std::shared_ptr<platform::MobileAds::Ad> appOpenAd;
  int adRequest = 0;  // the number of the latest load; an older load's answer is dropped

  void InternalOpeanAdOnStartup();
  void LoadOpenAds();

  void onCreated() override;
  void onFrame() override { flow.frame(); }
  void onDestroyed() override;

 private:
  using Ad = platform::MobileAds::Ad;
  void admobStarted();
  void present();
  void onLoaded(int request, std::shared_ptr<Ad> ad, std::optional<platform::MobileAds::AdError>);
  void onOpened();
  void onClosed();
  void onFailed(platform::MobileAds::AdError error);
  void onImpression();
  void onClicked();
  void onPaid(platform::MobileAds::AdValue value);
};

// The app-open flow of the manager `isOpenAdsAdmob` picks; null when its manager is not loaded.
OpenAdFlow* chosenOpenAds(const Trovix& trovix);

void registerAppOpenTypes(engine::Registry& registry);

}  // namespace ads
