#pragma once
// The rewarded interstitial, served by AdMob only (when `isRVInterAdmob` is false, Trovix serves
// such requests as rewarded videos). Its outcome reaches the caller on the frame after the ad
// closes: the completion callback when the reward was earned, else the failure callback, which
// also answers a request with no ad ready. Every show request, shown or not, is followed by a
// reload whose delay (game time) doubles up to 64 s over the run. It moves no full-screen ad
// clock. The object sits under Trovix and is switched on with the format (`RVInterObj`).
//
// The reward flag is cleared when a show starts, and the callbacks of a show run once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/trovix.h"
#include "engine/object/component.h"
#include "platform/ad_networks.h"
#include "services/analytics_vocabulary.h"

namespace ads {

class AdmobRVInter : public engine::Component {
 public:
  // The live manager of the loaded scenes, or null.
  static AdmobRVInter* Instance();

  std::shared_ptr<platform::MobileAds::Ad> _rewardedInterstitialAd;
  int retryAttempt = 0;  // reloads this run; never reset
  double retryDelay = 0;
  bool adCompleted = false;
  bool adFailed = false;
  bool invokeLoadCall = false;
  bool adRewarded = false;
  Callback rvCompletedCallBack;
  Callback rvFailedCallBack;

  // `placeHolderName` is kept by Trovix.
  void showAdmobRVInter(const std::string& placeHolderName, Callback rewardedAdCompleted,
                        Callback rewardedFailedCallback);
  // An ad is held and can show; asks for no load.
  bool isRewardedIntertitialAvailable() const;
  void loadAdmobRVInter();
  // The reload after a show request, with its back-off.
  void invokeLoadAd();

  void onCreated() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  Trovix* trovix() const;
  // For the ad report.
  void outcome(services::AdOutcome what, const std::string& placement);
  void attachHandlers(platform::MobileAds::Ad& ad);
  void loaded(std::shared_ptr<platform::MobileAds::Ad> ad,
              std::optional<platform::MobileAds::AdError> error);
  void opened();
  void impression();
  void clicked();
  void paid(platform::MobileAds::AdValue value);
  void rewarded();
  void closed();
  void failedToShow(platform::MobileAds::AdError error);

  engine::RoutineHandle reload_;
  int64_t flaggedOnFrame_ = -1;  // outcomes flagged in this frame are delivered in the next
};

void registerRVInterTypes(engine::Registry& registry);

}  // namespace ads
