#pragma once
// The Animal Jam mode's ad and analytics requests, all through the Trovix facade with the
// placement "Gameplay"; each is skipped when no Trovix is loaded.
#include <functional>
#include <string>

namespace puzzle {

// The standard banner: top (AdMob) / top-centre (MAX), collapsible, not adaptive.
void showGameplayBanner();
// The large banner at the bottom right.
void showGameplayBigBanner();
void hideGameplayBigBanner();
void showGameplayInterstitial();
// `completed` runs when the reward is earned; `notAvailable` when no ad goes on screen (none
// ready, or no Trovix loaded). Leaving the ad early runs neither.
void showGameplayRewardedVideo(std::function<void()> completed,
                               std::function<void()> notAvailable = nullptr);
void logGameplayEvent(const std::string& eventName);
// Trovix's DoubleBannerAds setting; false without a Trovix.
bool doubleBannerAds();

}  // namespace puzzle
