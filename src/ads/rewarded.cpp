/*
 * Runs rewarded videos on MAX or AdMob and makes sure the caller's reward callback waits for both
 * the reward and the close of the ad. A show stores a completion and a failure callback and clears
 * the flags; reward and close events then set flags, and grant runs the completion once both are
 * in. MAX settles this in its handlers, in either order of the two events, while AdMob settles it
 * in onFrame, a frame after the close. Closes and failed shows ask for the next ad and lift the
 * open-ad pause that the show had set.
 */
#include "ads/rewarded.h"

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

RVManager* RVManager::Instance() { return engine::Singleton<RVManager>::find(); }

// May be null, so AdMob handlers check it before use; MAX handlers rely on forUs for that.
Trovix* RVManager::trovix() const { return Trovix::Instance(); }

// Takes an event only for our own unit, and only while MAX serves rewarded ads or a MAX rewarded
// ad is up. The second condition keeps the reward and close of a running ad when the switch turns
// to AdMob under it.
bool RVManager::forUs(const std::string& unit) const {
  Trovix* t = trovix();
  return t && (!t->areRewardedAdmob || showingMax_) && unit == t->ApplovoinRewardedVideoUnitID;
}

bool RVManager::screenBusy() { return engine().system<platform::FullScreenAdScreen>().busy(); }

double RVManager::now() { return engine().clock().realSeconds(); }

// Reports one step under the rewarded format. `admob` names the network, and load steps pass an
// empty placement because a placement belongs to a show.
void RVManager::outcome(services::AdOutcome what, bool admob, const std::string& placement) {
  engine().system<services::FirebaseManager>().logAdOutcome(what, AdFormats::RewardedVideo, admob,
                                                            placement);
}

void RVManager::onCreated() {
  engine::Singleton<RVManager>::claim(*this);
  auto& events = engine().system<platform::MaxSdk>().events(AdFormat::Rewarded);
  using M = RVManager;
  // These events are shared by all MAX rewarded ads, so they are hooked up once here and not at
  // each load.
  events.loaded.add(onMainLoop(*this, &M::MaxOnRewardedAdLoadedEvent));
  events.loadFailed.add(onMainLoop(*this, &M::MaxOnRewardedAdLoadFailedEvent));
  events.displayed.add(onMainLoop(*this, &M::MaxOnRewardedAdDisplayedEvent));
  events.clicked.add(onMainLoop(*this, &M::MaxOnRewardedAdClickedEvent));
  events.hidden.add(onMainLoop(*this, &M::MaxOnRewardedAdHiddenEvent));
  events.displayFailed.add(onMainLoop(*this, &M::MaxOnRewardedAdFailedToDisplayEvent));
  events.rewardReceived.add(onMainLoop(*this, &M::MaxOnRewardedAdReceivedRewardEvent));
  events.revenuePaid.add(onMainLoop(*this, &M::MaxOnRewardedAdRevenuePaidEvent));
}

void RVManager::onDestroyed() { engine::Singleton<RVManager>::clear(*this); }

// AdMob's close is settled on the frame after it, with whatever reward came with it.
void RVManager::onFrame() {
  // Waits for a later frame so that a reward delivered just after the close still counts. Closed
  // on frame 100: the check on 100 returns, the one on 101 grants if the reward has come, and
  // otherwise clears the flag and logs.
  if (!rewardedVideoAdClosed || engine().time().frameCount <= closedOnFrame_) return;
  if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
    grant();
    return;
  }
  rewardedVideoAdClosed = false;
  if (Trovix* t = trovix()) t->log("Rewarded Video Ad is not completed or callback is Null.");
}

// Ends a rewarded show. All flags and both callbacks are cleared before the completion runs, so it
// runs once and may start another show whose state is not wiped on return. The failure callback is
// dropped, as this show succeeded.
void RVManager::grant() {
  rewardedVideoAdisCompleted = false;
  rewardedVideoAdClosed = false;
  closedUnrewarded_ = false;
  Callback completed = std::move(rewardedVideoAdCallbackAction);
  rewardedVideoAdCallbackAction = nullptr;
  failedCallback_ = nullptr;
  if (completed) completed();
}

// Ends a show that never came up: the completion is dropped so no later reward can reach it, and
// the failure callback is emptied before it is called, so it runs once.
void RVManager::showFailed() {
  rewardedVideoAdCallbackAction = nullptr;
  Callback failed = std::move(failedCallback_);
  failedCallback_ = nullptr;
  if (failed) failed();
}

// ---------------------------------------------------------------- load, availability, show

void RVManager::loadRewardedVideoAds() {
  Trovix* t = trovix();
  if (!t) return;
  // Has to precede the destroy below, which could otherwise hit the ad on screen.
  if (screenBusy()) {
    t->log("Rewarded load ignored: a full-screen ad is on screen.");
    return;
  }
  auto& firebase = engine().system<services::FirebaseManager>();
  if (t->areRewardedAdmob) {
    firebase.logAdmobData(AdStatus::AdRequest, AdFormats::RewardedVideo, "", nullptr);
    // The held ad is given up before its replacement is requested, so no AdMob ad is available
    // until admobLoaded stores one.
    if (rewardedVideoAd) rewardedVideoAd->destroy();
    rewardedVideoAd = nullptr;
    engine().system<platform::MobileAds>().load(AdFormat::Rewarded, t->AdmobRVideoID,
                                                onMainLoop(*this, &RVManager::admobLoaded));
    return;
  }
  firebase.logMaxAdData(AdStatus::AdRequest, AdFormats::RewardedVideo, "", nullptr);
  engine().system<platform::MaxSdk>().load(AdFormat::Rewarded, t->ApplovoinRewardedVideoUnitID);
}

// A false answer also requests a load, so asking again later can turn true. Asking while an ad is
// ready changes nothing.
bool RVManager::isRewardedVideoAdAvailable() {
  Trovix* t = trovix();
  if (!t) return false;
  if (t->areRewardedAdmob) {
    if (rewardedVideoAd && rewardedVideoAd->canShow()) return true;
    loadRewardedVideoAds();
    t->log("Admob RewardedAd is Null");
    return false;
  }
  if (engine().system<platform::MaxSdk>().isReady(AdFormat::Rewarded,
                                                  t->ApplovoinRewardedVideoUnitID))
    return true;
  loadRewardedVideoAds();
  return false;
}

// Takes the callbacks only when a show really starts. With no ready ad, or a busy screen, the
// failure callback runs at once. Before the SDK is initialized the call just logs and returns, and
// neither callback runs.
void RVManager::showRewardedVideoAds(Callback rewardedAdCompleted,
                                     Callback rewardedFailedCallback) {
  Trovix* t = trovix();
  if (!t) return;
  if (!t->AdsSDKInitialized) {
    t->log("SDK is not Initialized. Make sure you have called init function.");
    return;
  }
  // The ad on screen keeps its own callbacks; this request has no ad.
  const bool busy = screenBusy();
  if (!busy && t->areRewardedAdmob && rewardedVideoAd && rewardedVideoAd->canShow()) {
    t->pauseOpenAdsTemporarily();
    // The flags are reset and the callbacks stored before show(), so that events of this ad find
    // the state of this show and not what the last one left.
    rewardedVideoAdisCompleted = false;
    rewardedVideoAdClosed = false;
    closedUnrewarded_ = false;
    rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
    failedCallback_ = std::move(rewardedFailedCallback);
    rewardedVideoAd->show(t->Placeholder_RV);
    return;
  }
  auto& max = engine().system<platform::MaxSdk>();
  if (!busy && !t->areRewardedAdmob &&
      max.isReady(AdFormat::Rewarded, t->ApplovoinRewardedVideoUnitID)) {
    t->pauseOpenAdsTemporarily();
    rewardedVideoAdisCompleted = false;
    // Must be false at the start: a reward that finds it true is granted at once instead of
    // waiting for this ad's close.
    closedUnrewarded_ = false;
    rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
    failedCallback_ = std::move(rewardedFailedCallback);
    // Keeps forUs open for this ad until it closes or fails to display, whatever the switch does
    // meanwhile.
    showingMax_ = true;
    max.show(AdFormat::Rewarded, t->ApplovoinRewardedVideoUnitID, t->Placeholder_RV);
    return;
  }
  t->log("Rewarded Video Ad is not available.");
  // Both callbacks are still the caller's here, because the branches that move them have returned.
  // On a busy screen the load below is ignored.
  if (rewardedFailedCallback) rewardedFailedCallback();
  loadRewardedVideoAds();
}

// ---------------------------------------------------------------- MAX events

void RVManager::MaxOnRewardedAdLoadedEvent(std::string unit, MaxInfo) {
  if (!forUs(unit)) return;
  trovix()->log("RewardedAdLoaded event received.");
  outcome(services::AdOutcome::AdLoaded, false, "");
}

// Schedules another load after the delay from backOffAfterFailure. By then the switch may have
// changed, and loadRewardedVideoAds asks whichever network it names.
void RVManager::MaxOnRewardedAdLoadFailedEvent(std::string unit, MaxError error) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  t->log("RewardedAdFailedToLoad event received with message: " + error.message);
  outcome(services::AdOutcome::AdLoadFailed, false, "");
  retryDelay = backOffAfterFailure(retryAttempt);
  std::ostringstream line;
  line << "Rewarded load retry in " << retryDelay << "S.";
  t->log(line.str());
  // Only one retry may wait at a time, so a newer failure replaces the pending one and its delay.
  stopRoutine(retry_);
  retry_ = invoke(retryDelay, [this] {
    retry_ = {};
    loadRewardedVideoAds();
  });
}

void RVManager::MaxOnRewardedAdDisplayedEvent(std::string unit, MaxInfo info) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  t->log("RewardedAdDisplayed event received.");
  const services::MaxAdInfo data = reported(info);
  engine().system<services::FirebaseManager>().logMaxAdData(
      AdStatus::AdImpression, AdFormats::RewardedVideo, t->Placeholder_RV, &data);
  // A rewarded ad is tracked as shown at display, so the revenue handler does not track it again.
  services::Trovix_ByteBrew::trackRVAd(t->Placeholder_RV, unit, info.networkName);
}

void RVManager::MaxOnRewardedAdClickedEvent(std::string unit, MaxInfo info) {
  if (!forUs(unit)) return;
  const services::MaxAdInfo data = reported(info);
  engine().system<services::FirebaseManager>().logMaxAdData(
      AdStatus::AdClick, AdFormats::RewardedVideo, trovix()->Placeholder_RV, &data);
}

// Marks the ad as showing, moves the ad clock and sends the revenue on. It has no say in the
// reward, which depends on the reward event alone.
void RVManager::MaxOnRewardedAdRevenuePaidEvent(std::string unit, MaxInfo info) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  auto& firebase = engine().system<services::FirebaseManager>();
  const services::MaxAdInfo data = reported(info);
  firebase.logAdRevenue(data, info.adFormat);
  t->lastAdShownTime = now();
  t->AdShowingAtTheMoment = true;
  services::forwardMaxRevenue(info);
  firebase.logFirstSessionImpression(AdFormats::RewardedVideo);
  firebase.logMaxAdData(AdStatus::AdPaid, AdFormats::RewardedVideo, t->Placeholder_RV, &data);
}

// The reward may come before or after the close. Before it, only the flag is set and the hidden
// handler grants; after it, closedUnrewarded_ is already up and the grant happens here.
void RVManager::MaxOnRewardedAdReceivedRewardEvent(std::string unit, MaxInfo) {
  if (!forUs(unit)) return;
  trovix()->log("RewardedAdReceivedReward event received.");
  rewardedVideoAdisCompleted = true;
  // The close came first: this reward still belongs to that show.
  if (closedUnrewarded_ && rewardedVideoAdCallbackAction) grant();
}

// Asks for the next ad, then settles the reward. With no reward yet, closedUnrewarded_ records
// that the close has happened and the callbacks stay stored for a late reward.
void RVManager::MaxOnRewardedAdHiddenEvent(std::string unit, MaxInfo) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  showingMax_ = false;
  t->log("RewardedAdHidden event received.");
  t->lastAdShownTime = now();
  loadRewardedVideoAds();
  t->AdShowingAtTheMoment = false;
  if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted)
    grant();
  else
    closedUnrewarded_ = true;
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

// showFailed comes after the pause is lifted and before the new load, so the failure callback runs
// with open ads enabled again and no replacement requested yet by this handler.
void RVManager::MaxOnRewardedAdFailedToDisplayEvent(std::string unit, MaxError error, MaxInfo) {
  if (!forUs(unit)) return;
  Trovix* t = trovix();
  showingMax_ = false;
  t->log("RewardedAdFailedToDisplay event received: " + error.message);
  outcome(services::AdOutcome::AdShowFailed, false, t->Placeholder_RV);
  t->enableOpenAdsWhichWereTemporarilyPaused();
  showFailed();
  loadRewardedVideoAds();
}

// ---------------------------------------------------------------- AdMob events

void RVManager::attachAdmobHandlers(platform::MobileAds::Ad& ad) {
  using M = RVManager;
  // AdMob handlers live on the ad object, so admobLoaded has to call this for each ad it stores.
  ad.opened = onMainLoop(*this, &M::admobOpened);
  ad.impression = onMainLoop(*this, &M::admobImpression);
  ad.clicked = onMainLoop(*this, &M::admobClicked);
  ad.paid = onMainLoop(*this, &M::admobPaid);
  ad.rewardEarned = onMainLoop(*this, &M::admobRewarded);
  ad.closed = onMainLoop(*this, &M::admobClosed);
  ad.failedToShow = onMainLoop(*this, &M::admobFailedToShow);
}

// On failure it only logs and reports, with no timed retry; the next availability check or show
// without an ad requests one.
void RVManager::admobLoaded(std::shared_ptr<platform::MobileAds::Ad> ad,
                            std::optional<platform::MobileAds::AdError> error) {
  Trovix* t = trovix();
  if (!t) return;
  t->log("Loading RewardedVideoAd");
  if (error || !ad) {
    t->log("HandleRewardedAdFailedToLoad event received with message: " +
           (error ? error->message : std::string("no ad")));
    outcome(services::AdOutcome::AdLoadFailed, true, "");
    return;
  }
  outcome(services::AdOutcome::AdLoaded, true, "");
  // A later load replaced the one that asked: its ad goes.
  if (rewardedVideoAd && rewardedVideoAd != ad) rewardedVideoAd->destroy();
  rewardedVideoAd = ad;
  attachAdmobHandlers(*ad);
}

// The impression is reported here at opening, and admobImpression only logs, so that one show
// counts once.
void RVManager::admobOpened() {
  Trovix* t = trovix();
  if (!t) return;
  t->log("HandleRewardedAdOpening event received.");
  engine().system<services::FirebaseManager>().logAdmobData(
      AdStatus::AdImpression, AdFormats::RewardedVideo, t->Placeholder_RV, nullptr);
  services::Trovix_ByteBrew::trackRVAd(t->Placeholder_RV, t->AdmobRVideoID, "Admob");
}

void RVManager::admobImpression() {
  if (Trovix* t = trovix()) t->log("HandleRewardedAdImpressionRecorded event received.");
}

void RVManager::admobClicked() {
  Trovix* t = trovix();
  if (!t) return;
  t->log("HandleRewardedAdClicked event received.");
  engine().system<services::FirebaseManager>().logAdmobData(
      AdStatus::AdClick, AdFormats::RewardedVideo, t->Placeholder_RV, nullptr);
}

// The payment time is provisional: admobClosed writes a later one when the ad goes away.
void RVManager::admobPaid(platform::MobileAds::AdValue value) {
  Trovix* t = trovix();
  if (!t) return;
  auto& firebase = engine().system<services::FirebaseManager>();
  t->log("Admob Ad Paid.");
  t->lastAdShownTime = now();
  t->AdShowingAtTheMoment = true;
  firebase.logFirstSessionImpression(AdFormats::RewardedVideo);
  const services::AdmobAdValue data = reported(value);
  firebase.logAdmobData(AdStatus::AdPaid, AdFormats::RewardedVideo, t->Placeholder_RV, &data);
  services::forwardAdmobRevenue(value);
}

// Only records the reward. Nothing is granted until onFrame also sees the close.
void RVManager::admobRewarded() {
  if (Trovix* t = trovix()) t->log("HandleUserEarnedReward event received.");
  rewardedVideoAdisCompleted = true;
}

// The reward is not judged here, since its event may still be on the way. The frame number is kept
// so that onFrame can wait past it.
void RVManager::admobClosed() {
  Trovix* t = trovix();
  if (!t) return;
  t->log("HandleRewardedAdClosed event received.");
  t->lastAdShownTime = now();
  loadRewardedVideoAds();
  t->AdShowingAtTheMoment = false;
  // The flag and closedOnFrame_ belong together: onFrame acts only when the flag is up and the
  // frame count has moved on.
  rewardedVideoAdClosed = true;
  closedOnFrame_ = engine().time().frameCount;
  t->enableOpenAdsWhichWereTemporarilyPaused();
}

// The pause set for the show ends, a new ad is asked for and the screen hears there was none.
void RVManager::admobFailedToShow(platform::MobileAds::AdError error) {
  Trovix* t = trovix();
  if (!t) return;
  t->log("HandleRewardedAdFailedToShow event received with message: " + error.message);
  outcome(services::AdOutcome::AdShowFailed, true, t->Placeholder_RV);
  t->enableOpenAdsWhichWereTemporarilyPaused();
  showFailed();
  loadRewardedVideoAds();
}

// Registers the manager by name and offers loadRewardedVideoAds as a named operation; showing is
// not offered, as it needs callbacks from code.
void registerRewardedTypes(engine::Registry& registry) {
  registry.component<RVManager>("RVManager")
      .op("loadRewardedVideoAds", &RVManager::loadRewardedVideoAds);
}

}  // namespace ads
