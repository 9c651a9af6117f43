/*
 * Hands each ad or analytics request as a lambda to ads::withTrovix, which runs it on the loaded
 * facade. The requests that need an answer also pass false as the result to use without one, so a
 * missing facade reads as "not asked" or "no double banners".
 */
#include "puzzle/hud/gameplay_ads.h"

#include "ads/trovix.h"

namespace puzzle {

namespace {
constexpr const char* kPlacement = "Gameplay";
}

void showGameplayBanner() {
  ads::withTrovix([](ads::Trovix& trovix) {
    trovix.ShowBanner(kPlacement, ads::AdmobAdSize::Banner(), ads::AdmobAdPosition::Top,
                      ads::MaxBannerPosition::TopCenter, true, false);
  });
}

void showGameplayBigBanner() {
  ads::withTrovix([](ads::Trovix& trovix) {
    trovix.showBigBanner(kPlacement, ads::AdmobAdPosition::BottomRight,
                         ads::MaxAdViewPosition::BottomRight);
  });
}

void hideGameplayBigBanner() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.hideBigBanner(); });
}

void showGameplayInterstitial() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.ShowInterestitial(kPlacement, nullptr); });
}

void showGameplayRewardedVideo(std::function<void()> completed,
                               std::function<void()> notAvailable) {
  // True only once the request has been handed over. `completed` is moved because nothing here
  // uses it again; `notAvailable` is not, as the fallback below still reads it.
  const bool asked = ads::withTrovix(false, [&](ads::Trovix& trovix) {
    trovix.showRewardedVideoAds(kPlacement, std::move(completed), notAvailable);
    return true;
  });
  // Checked first because calling an empty std::function throws, and the default is nullptr.
  if (!asked && notAvailable) notAvailable();
}

void logGameplayEvent(const std::string& eventName) {
  ads::withTrovix([&](ads::Trovix& trovix) { trovix.logEvent(eventName); });
}

bool doubleBannerAds() {
  return ads::withTrovix(false, [](ads::Trovix& trovix) { return trovix.DoubleBannerAds; });
}

}  // namespace puzzle
