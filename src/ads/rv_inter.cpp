/*
 * Turns AdMob's events for one rewarded interstitial into flags, and the flags into calls to the
 * game. A show stores the caller's two callbacks; `rewarded` only notes the reward, and `closed`
 * or `failedToShow` then raises `adCompleted` or `adFailed` together with `invokeLoadCall`.
 * `onFrame` delivers the outcome once the flagging frame is over and starts the delayed reload.
 * Creating the component loads nothing: an ad is there only after `loadAdmobRVInter` has been
 * called and its answer has come through `loaded`, which also attaches the event handlers.
 */
#include "ads/rv_inter.h"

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

AdmobRVInter* AdmobRVInter::Instance() { return engine::Singleton<AdmobRVInter>::find(); }

Trovix* AdmobRVInter::trovix() const { return Trovix::Instance(); }

void AdmobRVInter::outcome(services::AdOutcome what, const std::string& placement) {
  engine().system<services::FirebaseManager>().logAdOutcome(what, AdFormats::RewardedInterestitial,
                                                            true, placement);
}

void AdmobRVInter::onCreated() { engine::Singleton<AdmobRVInter>::claim(*this); }

void AdmobRVInter::onDestroyed() { engine::Singleton<AdmobRVInter>::clear(*this); }

void AdmobRVInter::onFrame() {
  // An outcome flagged in frame 100 is held back while the count is 100 and goes out in frame 101,
  // so the callbacks run outside the ad event or show request that raised them.
  if (engine().time().frameCount <= flaggedOnFrame_) return;
  if (adCompleted) {
    adCompleted = false;
    // The callback is moved out and both slots are emptied before it runs. If it asks for another
    // show, the new pair is stored in free slots and nothing afterwards wipes it.
    Callback completed = std::move(rvCompletedCallBack);
    rvCompletedCallBack = nullptr;
    rvFailedCallBack = nullptr;
    if (completed) completed();
  }
  if (adFailed) {
    adFailed = false;
    Callback failed = std::move(rvFailedCallBack);
    rvFailedCallBack = nullptr;
    rvCompletedCallBack = nullptr;
    if (failed) failed();
  }
  if (invokeLoadCall) {
    invokeLoadCall = false;
    invokeLoadAd();
  }
}

void AdmobRVInter::loadAdmobRVInter() {
  Trovix* t = trovix();
  if (!t) return;
  engine().system<services::FirebaseManager>().logAdmobData(
      AdStatus::AdRequest, AdFormats::RewardedInterestitial, "", nullptr);
  // The held ad is given up before the request goes out, so `isRewardedIntertitialAvailable`
  // answers false until `loaded` stores the next one.
  if (_rewardedInterstitialAd) _rewardedInterstitialAd->destroy();
  _rewardedInterstitialAd = nullptr;
  engine().system<platform::MobileAds>().load(AdFormat::RewardedInterstitial, t->AdmobRVInterID,
                                              onMainLoop(*this, &AdmobRVInter::loaded));
}

void AdmobRVInter::invokeLoadAd() {
  // `retryAttempt` counts reloads, not failures in a row, so the wait grows after shows that went
  // well too.
  retryDelay = backOffAfterFailure(retryAttempt);
  if (Trovix* t = trovix()) {
    std::ostringstream line;
    line << "Rewarded interstitial reload in " << retryDelay << "S.";
    t->log(line.str());
  }
  // A reload still waiting is replaced, so two requests close together lead to one load, timed
  // from the later request.
  stopRoutine(reload_);
  reload_ = invoke(retryDelay, [this] {
    reload_ = {};
    loadAdmobRVInter();
  });
}

bool AdmobRVInter::isRewardedIntertitialAvailable() const {
  return _rewardedInterstitialAd && _rewardedInterstitialAd->canShow();
}

void AdmobRVInter::showAdmobRVInter(const std::string&, Callback rewardedAdCompleted,
                                    Callback rewardedFailedCallback) {
  Trovix* t = trovix();
  if (!t) return;
  // There is one slot for each callback: a new request takes the place of a pair that is still
  // stored.
  rvCompletedCallBack = std::move(rewardedAdCompleted);
  rvFailedCallBack = std::move(rewardedFailedCallback);
  if (isRewardedIntertitialAvailable() && !engine().system<platform::FullScreenAdScreen>().busy()) {
    adRewarded = false;
    _rewardedInterstitialAd->show(t->Placeholder_RVInter);
    return;
  }
  t->log(
      "Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load "
      "Again.");
  // With no ad to show, the request ends through the same flags as a show that closed unrewarded:
  // the failure callback on a later frame, then the reload.
  adFailed = true;
  invokeLoadCall = true;
  flaggedOnFrame_ = engine().time().frameCount;
}

// ---------------------------------------------------------------- the ad's events

void AdmobRVInter::attachHandlers(platform::MobileAds::Ad& ad) {
  using M = AdmobRVInter;
  // Handlers belong to the ad object, not to this manager, so every newly loaded ad needs them
  // attached before it is shown; `loaded` does this as soon as it has stored the ad.
  ad.opened = onMainLoop(*this, &M::opened);
  ad.impression = onMainLoop(*this, &M::impression);
  ad.clicked = onMainLoop(*this, &M::clicked);
  ad.paid = onMainLoop(*this, &M::paid);
  ad.rewardEarned = onMainLoop(*this, &M::rewarded);
  ad.closed = onMainLoop(*this, &M::closed);
  ad.failedToShow = onMainLoop(*this, &M::failedToShow);
}

void AdmobRVInter::loaded(std::shared_ptr<platform::MobileAds::Ad> ad,
                          std::optional<platform::MobileAds::AdError> error) {
  Trovix* t = trovix();
  if (!t) return;
  // A failed load schedules no retry of its own. The next load comes with the reload after a show
  // request, or from a direct call of `loadAdmobRVInter`.
  if (error || !ad) {
    t->log("rewarded interstitial ad failed to load an ad with error : " +
           (error ? error->message : std::string("no ad")));
    outcome(services::AdOutcome::AdLoadFailed, "");
    return;
  }
  outcome(services::AdOutcome::AdLoaded, "");
  t->log("Rewarded interstitial ad loaded with response : " + ad->responseInfo());
  // When two loads overlap, the later answer replaces the ad of the earlier one. The comparison
  // keeps an ad that is delivered again from being destroyed while it is still in use.
  if (_rewardedInterstitialAd && _rewardedInterstitialAd != ad) _rewardedInterstitialAd->destroy();
  _rewardedInterstitialAd = ad;
  attachHandlers(*ad);
}

void AdmobRVInter::opened() {
  if (Trovix* t = trovix()) {
    t->log("Rewarded interstitial ad full screen content opened.");
    t->pauseOpenAdsTemporarily();
  }
}

void AdmobRVInter::impression() {
  Trovix* t = trovix();
  if (!t) return;
  t->log("Rewarded interstitial ad recorded an impression.");
  engine().system<services::FirebaseManager>().logAdmobData(
      AdStatus::AdImpression, AdFormats::RewardedInterestitial, t->Placeholder_RVInter, nullptr);
}

void AdmobRVInter::clicked() {
  Trovix* t = trovix();
  if (!t) return;
  t->log("Rewarded interstitial ad was clicked.");
  engine().system<services::FirebaseManager>().logAdmobData(
      AdStatus::AdClick, AdFormats::RewardedInterestitial, t->Placeholder_RVInter, nullptr);
}

void AdmobRVInter::paid(platform::MobileAds::AdValue value) {
  Trovix* t = trovix();
  if (!t) return;
  std::ostringstream line;
  line << "Rewarded interstitial ad paid " << value.valueMicros << " " << value.currencyCode << ".";
  t->log(line.str());
  services::forwardAdmobRevenue(value);
  services::Trovix_ByteBrew::trackRVAd(t->Placeholder_RVInter, t->AdmobRVInterID, "Admob");
  // The revenue service gets the network's value as it came, while the Firebase log takes the
  // converted one. `data` is a local, so the pointer to it is good only during the call below.
  const services::AdmobAdValue data = reported(value);
  engine().system<services::FirebaseManager>().logAdmobData(
      AdStatus::AdPaid, AdFormats::RewardedInterestitial, t->Placeholder_RVInter, &data);
}

void AdmobRVInter::rewarded() {
  if (Trovix* t = trovix()) t->log("Rewarded interstitial ad rewarded the user.");
  // The reward comes while the ad is still up, so it is only noted here; `closed` decides the
  // outcome.
  adRewarded = true;
}

void AdmobRVInter::closed() {
  Trovix* t = trovix();
  if (!t) return;
  t->enableOpenAdsWhichWereTemporarilyPaused();
  t->log("Rewarded interstitial ad full screen content closed.");
  // Exactly one outcome is raised for each close. With the reward noted and the close in frame
  // 500, `adCompleted` is set here and the completion callback runs in frame 501.
  if (adRewarded) {
    adRewarded = false;
    adCompleted = true;
  } else {
    adFailed = true;
  }
  invokeLoadCall = true;
  flaggedOnFrame_ = engine().time().frameCount;
}

void AdmobRVInter::failedToShow(platform::MobileAds::AdError error) {
  // Only the log and the report need Trovix. The flags are set with or without it, so the caller
  // still gets its failure callback.
  adFailed = true;
  if (Trovix* t = trovix()) {
    t->log("Rewarded interstitial ad failed to open full screen content with error : " +
           error.message);
    outcome(services::AdOutcome::AdShowFailed, t->Placeholder_RVInter);
  }
  invokeLoadCall = true;
  flaggedOnFrame_ = engine().time().frameCount;
}

void registerRVInterTypes(engine::Registry& registry) {
  registry.component<AdmobRVInter>("AdmobRVInter")
      .op("loadAdmobRVInter", &AdmobRVInter::loadAdmobRVInter);
}

}  // namespace ads
