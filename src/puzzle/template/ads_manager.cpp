#include "puzzle/template/ads_manager.h"

#include <algorithm>

#include "engine/core/log.h"

namespace puzzle {

std::vector<std::pair<int, AdsManager::Condition>>& AdsManager::conditions() {
  static std::vector<std::pair<int, Condition>> list;
  return list;
}

int AdsManager::AddInterstitialCondition(Condition condition) {
  const int id = nextId_++;
  conditions().emplace_back(id, std::move(condition));
  return id;
}

void AdsManager::RemoveInterstitialCondition(int id) {
  std::erase_if(conditions(), [id](const auto& entry) { return entry.first == id; });
}

bool AdsManager::InterstitialConditionsMet() {
  bool met = true;
  for (const auto& [id, condition] : conditions())
    if (!condition()) met = false;
  return met;
}

void AdsManager::ShowInterstitial(std::function<void()>) {
  ++interstitialRequests;
  engine::debugLog("[AdsManager]: ShowInterstitial - no ad network in this build");
}

void AdsManager::ShowRewardBasedVideo(std::function<void(bool)>) {
  ++rewardedRequests;
  engine::debugLog("[AdsManager]: ShowRewardBasedVideo - no ad network in this build");
}

}  // namespace puzzle
