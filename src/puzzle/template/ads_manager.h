#pragma once
// AdsManager: the puzzle template's own ad interface. In this game it stands behind no network:
// both show operations do nothing and never call back, so the template's ad paths neither show
// an ad nor continue (the game's real ads go through Trovix). Interstitial readiness conditions
// can still be registered, as the template's flow expects.
#include <functional>
#include <string>

#include "engine/core/listener_list.h"

namespace puzzle {

class AdsManager {
 public:
  using Condition = std::function<bool()>;

  // Returns an id for RemoveInterstitialCondition.
  static int AddInterstitialCondition(Condition condition);
  static void RemoveInterstitialCondition(int id);
  // Every registered condition holds (each is asked, so they can log why they refuse).
  static bool InterstitialConditionsMet();
  static size_t ConditionCount() { return state().conditions.size(); }

  // Inert: the continuation is dropped.
  static void ShowInterstitial(std::function<void()> onClosed);
  static void ShowRewardBasedVideo(std::function<void(bool finished)> onRewarded);

  // Kept by the running engine.
  struct State {
    engine::ListenerList<bool()> conditions;
    // How often each show was asked for (tests read these).
    int interstitialRequests = 0;
    int rewardedRequests = 0;
  };
  static State& state();
};

}  // namespace puzzle
