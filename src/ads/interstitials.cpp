/*
 * Runs the interstitial cycle of request, show, close and next request over two networks. Load and
 * show read the AdMob switch at the moment of the call, and the event handlers carry the rest: MAX
 * handlers share one set of events and filter it through forUs, while AdMob handlers hang on the
 * loaded ad itself. Trovix holds the shared state, namely the placement names, the time of the
 * last ad, the showing flag and the open-ad pause that a show sets and a close or failed show
 * lifts. A MAX close runs the caller's callback inside its handler; an AdMob close leaves it to
 * onFrame.
 */
#include "ads/interstitials.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ads/ad_events.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"
#include "engine/singleton.h"
#include "platform/full_screen_ad.h"
#include "services/attribution.h"
#include "services/firebase_manager.h"

namespace ads {

namespace {
using platform::AdFormat;
using services::AdFormats;
using services::AdStatus;
}  // namespace

// Finds the object that claimed the singleton in onCreated; callers must be ready for null.
InterestitialsManager* InterestitialsManager::Instance() {
  return engine::Singleton<InterestitialsManager>::find();
}

// Looked up on each call and not kept, because an ad event can arrive when Trovix is gone. The
// result may be null.
Trovix* InterestitialsManager::trovix() const { return Trovix::Instance(); }

bool InterestitialsManager::onAdmob() const {
  Trovix* t = trovix();
  return t && t->areIntertitialsAdmob;
}

// Filter at the top of each MAX handler. A true answer also proves that Trovix exists, so the
// handlers use trovix() after it without a check. Example: the switch turns to AdMob while a MAX
// ad is up; showingMax_ still lets that ad's events through, and once the close has cleared it,
// later MAX events are dropped.
bool InterestitialsManager::forUs(const std::string& unit) const {
  Trovix* t = trovix();
  return t && (!t->areIntertitialsAdmob || showingMax_) && unit == t->ApplovoinInterestitialUnitID;
}

bool InterestitialsManager::screenBusy() {
  return engine().system<platform::FullScreenAdScreen>().busy();
}

// Real seconds of the engine clock. Values written to lastAdShownTime here come from this one
// source, so they can be compared with each other.
double InterestitialsManager::now() { return engine().clock().realSeconds(); }

void InterestitialsManager::onCreated() {
  engine::Singleton<InterestitialsManager>::claim(*this);
  auto& events = engine().system<platform::MaxSdk>().events(AdFormat::Interstitial);
  using M = InterestitialsManager;
  // MAX raises its events per format and not per ad, so one subscription serves all later loads.
  // AdMob handlers are attached to each ad in attachAdmobHandlers instead.
  events.loaded.add(onMainLoop(*this, &M::MaxOnInterstitialLoadedEvent));
  events.loadFailed.add(onMainLoop(*this, &M::MaxOnInterstitialLoadFailedEvent));
  events.displayed.add(onMainLoop(*this, &M::MaxOnInterstitialDisplayedEvent));
  events.clicked.add(onMainLoop(*this, &M::MaxOnInterstitialClickedEvent));
  events.hidden.add(onMainLoop(*this, &M::MaxOnInterstitialHiddenEvent));
  events.displayFailed.add(onMainLoop(*this, &M::MaxOnInterstitialAdFailedToDisplayEvent));
  events.revenuePaid.add(onMainLoop(*this, &M::MaxOnAdRevenuePaidEvent));
}

void InterestitialsManager::onDestroyed() {
  engine::Singleton<InterestitialsManager>::clear(*this);
}

// Second half of an AdMob close: admobClosed raises interAdClosed and the callback runs here. The
// flag drops first, so one close is handled once even when no callback is stored.
void InterestitialsManager::onFrame() {
  if (!interAdClosed) return;
  interAdClosed = false;
  if (InterAdClosedCallBack) {
    // The callback is moved out and the field emptied before the call, so a callback that starts
    // another show can store a new one without it being wiped afterwards.
    Callback closed = std::move(InterAdClosedCallBack);
    InterAdClosedCallBack = nullptr;
    closed();
  }
}

// ---------------------------------------------------------------- load, readiness, show

void InterestitialsManager::loadInterestitials() {
  Trovix* t = trovix();
  if (!t) return;
  // This check has to come before the AdMob branch, which destroys the held ad; that ad could be
  // the one on screen.
  if (screenBusy()) {
    t->log("Inter load ignored: a full-screen ad is on screen.");
    return;
  }
  auto& firebase = engine().system<services::FirebaseManager>();
  if (t->areIntertitialsAdmob) {
    firebase.logAdmobData(AdStatus::AdRequest, AdFormats::Interestitial, "", nullptr);
    // The old ad goes before the new one is asked for, so until admobLoaded delivers there is
    // nothing to show and readiness is false. Calling this while a usable AdMob ad is held throws
    // that ad away.
    if (AdmobInterestitialAd) AdmobInterestitialAd->destroy();
    AdmobInterestitialAd = nullptr;
    engine().system<platform::MobileAds>().load(
        AdFormat::Interstitial, t->AdmobInterID,
        onMainLoop(*this, &InterestitialsManager::admobLoaded));
    return;
  }
  engine().system<platform::MaxSdk>().load(AdFormat::Interstitial, t->ApplovoinInterestitialUnitID);
  firebase.logMaxAdData(AdStatus::AdRequest, AdFormats::Interestitial, "", nullptr);
}

// Not a pure query: a false answer starts a load, and on AdMob that load first drops a held ad
// that can no longer show. The answer is for now only; ask again later to see the result of the
// load.
bool InterestitialsManager::isInterestitialReadyToShow() {
  Trovix* t = trovix();
  if (!t) return false;
  const bool ready = t->areIntertitialsAdmob
                         ? AdmobInterestitialAd && AdmobInterestitialAd->canShow()
                         : engine().system<platform::MaxSdk>().isReady(
                               AdFormat::Interstitial, t->ApplovoinInterestitialUnitID);
  if (!ready) loadInterestitials();
  return ready;
}

// Checks run in a fixed order: a busy screen, then the pacing, then whether an ad is ready. The
// busy check must precede the storing of the callback, or the new callback would replace the one
// that the ad on screen still has to run.
bool InterestitialsManager::ShowInterestitial(Callback InterestitialAdClosedEvent) {
  Trovix* t = trovix();
  if (!t) return false;
  if (screenBusy()) {
    // The ad on screen keeps its own callback.
    t->log("Inter Ad not shown: a full-screen ad is on screen.");
    return false;
  }
  // An empty argument leaves the field as it is; it does not clear it.
  if (InterestitialAdClosedEvent) InterAdClosedCallBack = std::move(InterestitialAdClosedEvent);
  // A pacing refusal is reported as its own outcome and asks for no load, unlike the path at the
  // end, where the lack of a ready ad does.
  if (!t->canShowInterBecauseOfTimeCheck()) {
    t->log("Cannot Show Ads because of time.");
    engine().system<services::FirebaseManager>().logAdOutcome(
        services::AdOutcome::AdPacingRefused, AdFormats::Interestitial, t->areIntertitialsAdmob,
        t->Placeholder_Inter);
    InterAdClosedCallBack = nullptr;
    return false;
  }
  if (t->areIntertitialsAdmob) {
    if (AdmobInterestitialAd && AdmobInterestitialAd->canShow()) {
      // Paused before the show, so that open ads are already held back when the ad comes up. The
      // close or failed-show handler ends the pause.
      t->pauseOpenAdsTemporarily();
      AdmobInterestitialAd->show(t->Placeholder_Inter);
      return true;
    }
  } else {
    auto& max = engine().system<platform::MaxSdk>();
    if (max.isReady(AdFormat::Interstitial, t->ApplovoinInterestitialUnitID)) {
      t->pauseOpenAdsTemporarily();
      // Set before show() so that the events of this ad pass forUs even if the switch changes
      // while it is up.
      showingMax_ = true;
      max.show(AdFormat::Interstitial, t->ApplovoinInterestitialUnitID, t->Placeholder_Inter);
      return true;
    }
  }
  t->log("Inter Ad Failed to Show.");
  InterAdClosedCallBack = nullptr;
  loadInterestitials();
  return false;
}

// ---------------------------------------------------------------- MAX events

void InterestitialsManager::MaxOnInterstitialLoadedEvent(std::string unit, MaxInfo) {
  if (!forUs(unit)) return;
  trovix()->log("InterHandleLoaded event received.");
  engine().system<services::FirebaseManager>().logAdOutcome(services::AdOutcome::AdLoaded,
                                                            AdFormats::Interestitial, false, "");
}

// A failed MAX load schedules its own retry, with the delay taken from backOffAfterFailure. The
// retry goes through loadInterestitials, so it follows the switch as it stands when the delay ends
// and is ignored if a full-screen ad is up by then.
void InterestitialsManager::MaxOnInterstitialLoadFailedEvent(std::string unit, MaxError error) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  t->log("InterHandleFailedToReceiveAd event received with message: " + error.message);
  engine().system<services::FirebaseManager>().logAdOutcome(services::AdOutcome::AdLoadFailed,
                                                            AdFormats::Interestitial, false, "");
  retryDelay = backOffAfterFailure(retryAttempt);
  std::ostringstream line;
  line << "Interstitial load retry in " << retryDelay << "S.";
  t->log(line.str());
  // A retry still waiting is cancelled first, so two failures in a row leave one pending load and
  // not two.
  stopRoutine(retry_);
  retry_ = invoke(retryDelay, [this] {
    // The handle is cleared before the load, so a later failure does not try to stop a routine
    // that has already run.
    retry_ = {};
    loadInterestitials();
  });
}

void InterestitialsManager::MaxOnInterstitialDisplayedEvent(std::string unit, MaxInfo info) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  t->log("InterHandleDisplayed event received.");
  const services::MaxAdInfo data = reported(info);
  engine().system<services::FirebaseManager>().logMaxAdData(
      AdStatus::AdImpression, AdFormats::Interestitial, t->Placeholder_Inter, &data);
}

void InterestitialsManager::MaxOnInterstitialClickedEvent(std::string unit, MaxInfo info) {
  if (!forUs(unit)) return;
  const services::MaxAdInfo data = reported(info);
  engine().system<services::FirebaseManager>().logMaxAdData(
      AdStatus::AdClick, AdFormats::Interestitial, trovix()->Placeholder_Inter, &data);
}

// Payment also marks the ad as showing and moves the ad clock. The same info goes to Firebase, to
// the ad tracking and to the revenue forwarder, so a change to what is reported has to consider
// all of them.
void InterestitialsManager::MaxOnAdRevenuePaidEvent(std::string unit, MaxInfo info) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  auto& firebase = engine().system<services::FirebaseManager>();
  const services::MaxAdInfo data = reported(info);
  firebase.logAdRevenue(data, info.adFormat);
  t->lastAdShownTime = now();
  t->AdShowingAtTheMoment = true;
  firebase.logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, t->Placeholder_Inter, &data);
  services::Trovix_ByteBrew::trackInterAd(t->Placeholder_Inter, info.adUnitIdentifier,
                                          info.networkName);
  firebase.logFirstSessionImpression(AdFormats::Interestitial);
  services::forwardMaxRevenue(info);
}

void InterestitialsManager::MaxOnInterstitialHiddenEvent(std::string unit, MaxInfo) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  // Cleared only after forUs has let this event in; clearing it earlier would drop the close of an
  // ad that outlived a switch to AdMob.
  showingMax_ = false;
  t->log("InterHandleAdClosed event received.");
  // Overwrites the time set at payment: an ad paid at second 100 and closed at 130 leaves 130, so
  // the clock counts from the end of the ad.
  t->lastAdShownTime = now();
  loadInterestitials();
  t->AdShowingAtTheMoment = false;
  if (InterAdClosedCallBack) {
    // Emptied before the call for the same reason as in onFrame. Open ads are still paused while
    // the callback runs.
    Callback closed = std::move(InterAdClosedCallBack);
    InterAdClosedCallBack = nullptr;
    closed();
  }
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

// The show never came up, so the MAX mark set by ShowInterestitial is taken back and the open-ad
// pause lifted. The ad clock is left alone.
void InterestitialsManager::MaxOnInterstitialAdFailedToDisplayEvent(std::string unit,
                                                                    MaxError error, MaxInfo) {
  if (!forUs(unit)) return;
  showingMax_ = false;
  trovix()->log("InterHandleAdFailedToDisplay event received: " + error.message);
  engine().system<services::FirebaseManager>().logAdOutcome(services::AdOutcome::AdShowFailed,
                                                            AdFormats::Interestitial, false,
                                                            trovix()->Placeholder_Inter);
  trovix()->enableOpenAdsWhichWereTemporarilyPaused();
}

// ---------------------------------------------------------------- AdMob events

void InterestitialsManager::attachAdmobHandlers(platform::MobileAds::Ad& ad) {
  using M = InterestitialsManager;
  ad.opened = onMainLoop(*this, &M::admobOpened);
  ad.impression = onMainLoop(*this, &M::admobImpression);
  ad.clicked = onMainLoop(*this, &M::admobClicked);
  ad.paid = onMainLoop(*this, &M::admobPaid);
  ad.closed = onMainLoop(*this, &M::admobClosed);
  ad.failedToShow = onMainLoop(*this, &M::admobFailedToShow);
}

// Answer to an AdMob load. A failure schedules no retry here; the next readiness question or show
// that finds no ad asks again.
void InterestitialsManager::admobLoaded(std::shared_ptr<platform::MobileAds::Ad> ad,
                                        std::optional<platform::MobileAds::AdError> error) {
  Trovix* t = trovix();
  if (!t) return;
  auto& firebase = engine().system<services::FirebaseManager>();
  if (error || !ad) {
    t->log("AdmobInterHandleFailedToReceiveAd event received with message: " +
           (error ? error->message : std::string("no ad")));
    firebase.logAdOutcome(services::AdOutcome::AdLoadFailed, AdFormats::Interestitial, true, "");
    return;
  }
  firebase.logAdOutcome(services::AdOutcome::AdLoaded, AdFormats::Interestitial, true, "");
  // A later load replaced the one that asked: its ad goes.
  if (AdmobInterestitialAd && AdmobInterestitialAd != ad) AdmobInterestitialAd->destroy();
  AdmobInterestitialAd = ad;
  attachAdmobHandlers(*ad);
  t->log("Admob Interstitial ad loaded.");
}

// Only logged; the impression is reported by admobImpression, so one ad is not counted twice.
void InterestitialsManager::admobOpened() {
  if (Trovix* t = trovix()) t->log("AdmobInterHandleAdOpened event received.");
}

void InterestitialsManager::admobImpression() {
  if (Trovix* t = trovix())
    engine().system<services::FirebaseManager>().logAdmobData(
        AdStatus::AdImpression, AdFormats::Interestitial, t->Placeholder_Inter, nullptr);
}

void InterestitialsManager::admobClicked() {
  Trovix* t = trovix();
  if (!t) return;
  t->log("AdmobInterHandleAdClicked event received.");
  engine().system<services::FirebaseManager>().logAdmobData(
      AdStatus::AdClick, AdFormats::Interestitial, t->Placeholder_Inter, nullptr);
}

// AdMob counterpart of the MAX revenue handler. The ad tracking gets a fixed unit name and network
// name here, because AdValue is the only thing the event brings.
void InterestitialsManager::admobPaid(platform::MobileAds::AdValue value) {
  Trovix* t = trovix();
  if (!t) return;
  auto& firebase = engine().system<services::FirebaseManager>();
  t->lastAdShownTime = now();
  t->AdShowingAtTheMoment = true;
  services::Trovix_ByteBrew::trackInterAd(t->Placeholder_Inter, "DefaultAdmobInterID", "Admob");
  firebase.logFirstSessionImpression(AdFormats::Interestitial);
  const services::AdmobAdValue data = reported(value);
  firebase.logAdmobData(AdStatus::AdPaid, AdFormats::Interestitial, t->Placeholder_Inter, &data);
  services::forwardAdmobRevenue(value);
}

// The next load is asked for while closing, and is ignored if the screen still counts as busy. The
// callback is not run here; raising interAdClosed hands it to onFrame.
void InterestitialsManager::admobClosed() {
  Trovix* t = trovix();
  if (!t) return;
  t->log("AdmobInterHandleAdClosed event received.");
  t->lastAdShownTime = now();
  loadInterestitials();
  t->AdShowingAtTheMoment = false;
  interAdClosed = true;
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

void InterestitialsManager::admobFailedToShow(platform::MobileAds::AdError error) {
  Trovix* t = trovix();
  if (!t) return;
  t->log("AdmobInterHandleAdFailedToShowAd event received with error: " + error.message);
  engine().system<services::FirebaseManager>().logAdOutcome(
      services::AdOutcome::AdShowFailed, AdFormats::Interestitial, true, t->Placeholder_Inter);
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

// The strings are the names the registry knows the type and its operation by, so changing one also
// means changing whatever refers to it by name.
void registerInterstitialTypes(engine::Registry& registry) {
  registry.component<InterestitialsManager>("InterestitialsManager")
      .op("loadInterestitials", &InterestitialsManager::loadInterestitials);
}

}  // namespace ads
