#pragma once
// Keeps one interstitial loaded from the network `areIntertitialsAdmob` picks and shows it when
// the facade asks and the pacing allows; reports each step, moves the full-screen ad clock and
// holds the open-ad pause while the ad is up. One object of the start-up scene, reached through
// Trovix only.
//
// MAX's interstitial events are subscribed once, whatever the switch says then, and taken while
// the switch says MAX or a MAX interstitial is on screen, so a remote switch loses no close,
// revenue or callback. Load and show requests while any full-screen ad is on screen are
// ignored, so the ad on screen is never destroyed.
#include <memory>
#include <string>

#include "ads/trovix.h"
#include "engine/object/component.h"
#include "platform/ad_networks.h"

namespace ads {

class InterestitialsManager : public engine::Component {
 public:
  // The live manager of the loaded scenes, or null.
  static InterestitialsManager* Instance();

  Callback InterAdClosedCallBack;
  int retryAttempt = 0;  // MAX load failures this run; never reset
  std::shared_ptr<platform::MobileAds::Ad> AdmobInterestitialAd;
  bool interAdClosed = false;
  double retryDelay = 0;

  // True when a show was started. A refused call forgets its callback: it would otherwise run
  // at the close of some later ad, far from the screen that asked.
  bool ShowInterestitial(Callback InterestitialAdClosedEvent);
  // Requests a load when it answers false.
  bool isInterestitialReadyToShow();
  void loadInterestitials();

  void onCreated() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  using MaxInfo = platform::MaxSdk::AdInfo;
  using MaxError = platform::MaxSdk::ErrorInfo;
  Trovix* trovix() const;
  bool onAdmob() const;
  bool forUs(const std::string& unit) const;
  bool screenBusy();
  double now();
  void attachAdmobHandlers(platform::MobileAds::Ad& ad);

  void MaxOnInterstitialLoadedEvent(std::string unit, MaxInfo info);
  void MaxOnInterstitialLoadFailedEvent(std::string unit, MaxError error);
  void MaxOnInterstitialDisplayedEvent(std::string unit, MaxInfo info);
  void MaxOnInterstitialClickedEvent(std::string unit, MaxInfo info);
  void MaxOnInterstitialHiddenEvent(std::string unit, MaxInfo info);
  void MaxOnInterstitialAdFailedToDisplayEvent(std::string unit, MaxError error, MaxInfo info);
  void MaxOnAdRevenuePaidEvent(std::string unit, MaxInfo info);

  void admobLoaded(std::shared_ptr<platform::MobileAds::Ad> ad,
                   std::optional<platform::MobileAds::AdError> error);
  void admobOpened();
  void admobImpression();
  void admobClicked();
  void admobPaid(platform::MobileAds::AdValue value);
  void admobClosed();
  void admobFailedToShow(platform::MobileAds::AdError error);

  bool showingMax_ = false;
  engine::RoutineHandle retry_;
};

void registerInterstitialTypes(engine::Registry& registry);

}  // namespace ads
