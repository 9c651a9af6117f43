#pragma once
// RewardedInterstitialAdScript: the countdown offer popup. Each time it is switched on it counts
// 5, 4, 3, 2, 1, 0 in its counter, a second of game time apart, and a second after 0 asks Trovix
// for a rewarded interstitial (placement "MainMenu"). Its scene events tell the host what came
// of it: the reward earned, "no thanks", the ad left before its reward, or no ad to show (then
// `NoAdAvailablePanel`, when set, opens too). Switching it off stops the countdown. Every
// request gets one of those answers: where the ad layer stays silent (a rewarded video left
// early, a show refused or failed), the offer answers itself once the screen is free again.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace engine {
class GameObject;
class Registry;
namespace ui {
class Text;
}
}  // namespace engine

namespace ads {

class RewardedInterstitialAdScript : public engine::Component {
 public:
  engine::ui::Text* counterText = nullptr;
  int counter = 5;
  engine::SceneEvent OnRewardGranted;
  engine::SceneEvent OnNoThanks;
  engine::SceneEvent OnRewardDenied;
  engine::SceneEvent OnRewardedNotAvailable;
  engine::GameObject* NoAdAvailablePanel = nullptr;

  // Bound to the popup's "no thanks" button.
  void NoThanks();
  void onRewardGranted();
  void onRewardAdDismissedBeforeGrant();
  void rewardedInterNotCompleted();
  void rewardedNotAvailable();

  void onActive() override;
  void onInactive() override;

 private:
  engine::Routine countDown();
  void requestAd();
  engine::Routine awaitAnswer(bool shown);
  engine::RoutineHandle countdown_;
  engine::RoutineHandle awaiting_;
  bool answered_ = false;  // the latest request has had its answer
};

void registerRVInterOfferTypes(engine::Registry& registry);

}  // namespace ads
