#pragma once
// Where the rewarded formats hand a paid impression and a shown ad to attribution: the one call
// site per network, so the forwarders are wired in a single place.
#include <string>

#include "platform/ad_networks.h"

namespace ads {

// A paid impression of MAX (US dollars) / of AdMob (micro-units).
inline void forwardRevenue(const platform::MaxSdk::AdInfo&) {}
inline void forwardRevenue(const platform::MobileAds::AdValue&) {}
// A rewarded ad shown (or a rewarded interstitial paid): where, which ad and which network.
inline void trackRewardedShown(const std::string&, const std::string&, const std::string&) {}

}  // namespace ads
