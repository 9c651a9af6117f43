#pragma once
// Starting the two ad networks and asking for the first full-screen ads. The app-open manager
// of the start-up network orders the two starts (Part of its start-up); without one in the
// scenes, Trovix starts both at once with startAdNetworks.
#include <functional>

namespace ads {

class Trovix;

enum class AdNetwork { Max, Admob };

// Whether some format is served by MAX / by AdMob under the current switches.
bool anyFormatOnMax(const Trovix& trovix);
bool anyFormatOnAdmob(const Trovix& trovix);

// Starts MAX with the SDK key, the consent the player gave, the user id and the child-directed
// tag (also as do-not-sell when `doNotSell`); `started` runs on the main loop once it has
// started, while Trovix lives. False, with a log line, when there is no SDK key to start with.
bool startMax(Trovix& trovix, bool doNotSell, std::function<void()> started);
// Starts AdMob with its events raised on the main thread; `started` as above.
void startAdmob(Trovix& trovix, std::function<void()> started);
// The first interstitial (and rewarded) loads of the formats `network` serves.
void requestFirstLoads(Trovix& trovix, AdNetwork network);

// Both networks at once, each when some format is on it (MAX also for banners alone).
void startAdNetworks(Trovix& trovix);

}  // namespace ads
