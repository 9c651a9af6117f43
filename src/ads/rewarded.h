#pragma once
// Keeps one rewarded video loaded from the network `areRewardedAdmob` picks and shows it on every
// request (rewarded ads are not paced). The completion callback runs once, after the ad has
// closed and only when its reward was earned: MAX in its close event, AdMob on the frame after.
// A show moves the full-screen ad clock and holds the open-ad pause while the ad is up. One
// object of the start-up scene, reached through Trovix only.
//
// The reward flag is cleared and both callbacks are stored before each show, so a stale reward
// never pays for an unwatched ad and an answer the network gives at once is not missed. A MAX
// reward that arrives after its ad's close event still pays, once, until the next show starts.
// Every show that ends without an ad on screen (none ready, or the network fails to show it)
// runs the failure callback, so the screen that asked can say so.
#include <cstdint>
#include <memory>
#include <string>

#include "ads/trovix.h"
#include "engine/object/component.h"
#include "platform/ad_networks.h"
#include "services/analytics_vocabulary.h"

namespace ads {

class RVManager : public engine::Component {
 public:
  // The live manager of the loaded scenes, or null.
  static RVManager* Instance();

  Callback rewardedVideoAdCallbackAction;
  bool rewardedVideoAdisCompleted = false;
  bool rewardedVideoAdClosed = false;
  int retryAttempt = 0;  // MAX load failures this run; never reset
  double retryDelay = 0;
  std::shared_ptr<platform::MobileAds::Ad> rewardedVideoAd;

  void showRewardedVideoAds(Callback rewardedAdCompleted, Callback rewardedFailedCallback);
  // Requests a load when it answers false.
  bool isRewardedVideoAdAvailable();
  void loadRewardedVideoAds();

  void onCreated() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  using MaxInfo = platform::MaxSdk::AdInfo;
  using MaxError = platform::MaxSdk::ErrorInfo;
  Trovix* trovix() const;
  bool forUs(const std::string& unit) const;
  bool screenBusy();
  double now();
  // For the ad report.
  void outcome(services::AdOutcome what, bool admob, const std::string& placement);
  // The reward of the show that just ended, delivered once.
  void grant();
  // The show ended without an ad on screen.
  void showFailed();
  void attachAdmobHandlers(platform::MobileAds::Ad& ad);

  void MaxOnRewardedAdLoadedEvent(std::string unit, MaxInfo info);
  void MaxOnRewardedAdLoadFailedEvent(std::string unit, MaxError error);
  void MaxOnRewardedAdDisplayedEvent(std::string unit, MaxInfo info);
  void MaxOnRewardedAdClickedEvent(std::string unit, MaxInfo info);
  void MaxOnRewardedAdHiddenEvent(std::string unit, MaxInfo info);
  void MaxOnRewardedAdFailedToDisplayEvent(std::string unit, MaxError error, MaxInfo info);
  void MaxOnRewardedAdReceivedRewardEvent(std::string unit, MaxInfo info);
  void MaxOnRewardedAdRevenuePaidEvent(std::string unit, MaxInfo info);

  void admobLoaded(std::shared_ptr<platform::MobileAds::Ad> ad,
                   std::optional<platform::MobileAds::AdError> error);
  void admobOpened();
  void admobImpression();
  void admobClicked();
  void admobPaid(platform::MobileAds::AdValue value);
  void admobRewarded();
  void admobClosed();
  void admobFailedToShow(platform::MobileAds::AdError error);

  Callback failedCallback_;
  bool showingMax_ = false;
  bool closedUnrewarded_ = false;  // the MAX ad closed; its reward may still come
  int64_t closedOnFrame_ = -1;     // the frame the AdMob close came in
  engine::RoutineHandle retry_;
};

void registerRewardedTypes(engine::Registry& registry);

}  // namespace ads
