#pragma once
// Starting the two ad networks and asking for the first full-screen ads.
namespace ads {

class Trovix;

// MAX starts whenever any format is on it (banners alone included), with the SDK key, the
// consent the player gave and the child-directed tag; AdMob starts when any format is on it.
// Each requests the first interstitial when interstitials are its own.
void startAdNetworks(Trovix& trovix);

// Whether some format is served by MAX / by AdMob under the current switches.
bool anyFormatOnMax(const Trovix& trovix);
bool anyFormatOnAdmob(const Trovix& trovix);

}  // namespace ads
