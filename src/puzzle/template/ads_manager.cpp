/*
 * Keeps a list of interstitial conditions and counts the show requests, which otherwise only log a
 * line; the state belongs to the running engine.
 */
#include "puzzle/template/ads_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/singleton.h"

namespace puzzle {

AdsManager::State& AdsManager::state() { return engine::currentSlot<State>(); }

int AdsManager::AddInterstitialCondition(Condition condition) {
  return state().conditions.add(std::move(condition));
}

void AdsManager::RemoveInterstitialCondition(int id) { state().conditions.remove(id); }

// Starts from true, so an empty list counts as met; one refusal makes the result false and later
// conditions cannot turn it back.
bool AdsManager::InterstitialConditionsMet() {
  bool met = true;
  state().conditions.forEach([&](const Condition& condition) {
    if (!condition()) met = false;
  });
  return met;
}

void AdsManager::ShowInterstitial(std::function<void()>) {
  ++state().interstitialRequests;
  engine::debugLog("[AdsManager]: ShowInterstitial - no ad network in this build");
}

void AdsManager::ShowRewardBasedVideo(std::function<void(bool)>) {
  ++state().rewardedRequests;
  engine::debugLog("[AdsManager]: ShowRewardBasedVideo - no ad network in this build");
}

}  // namespace puzzle
