#pragma once
// The words analytics events are made of: the enumerations sent by name, and what the two ad
// networks report about an ad.
#include <cstdint>
#include <string>

namespace services {

enum class AdFormats {
  Banner,
  MedRect,
  OpenAd,
  Interestitial,
  RewardedVideo,
  RewardedInterestitial
};
enum class AdStatus { AdRequest, AdImpression, AdClick, AdPaid };
// What the ad report counts besides the ad events: a load's answer, a show the network could not
// make, an interstitial the pacing check held back.
enum class AdOutcome { AdLoaded, AdLoadFailed, AdShowFailed, AdPacingRefused };
enum class LevelType { Classic, Boss, Multiplayer, Challenge };
enum class LevelStatus { LevelStart, LevelFailed, LevelComplete, LevelSkip };
enum class LevelFailReason { NotApplicable, OutOfTime, OutOfMoves, Collided };

// Each value's name exactly as it is sent.
const char* nameOf(AdFormats value);
const char* nameOf(AdStatus value);
const char* nameOf(AdOutcome value);
const char* nameOf(LevelType value);
const char* nameOf(LevelStatus value);
const char* nameOf(LevelFailReason value);

// What the mediation network says of a shown ad.
struct MaxAdInfo {
  std::string networkName;
  std::string adUnitIdentifier;
  double revenue = 0;  // US dollars
};

// An ad network's paid event: the value in micro-units of the currency.
struct AdmobAdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
};

}  // namespace services
