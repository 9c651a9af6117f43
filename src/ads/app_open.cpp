/*
 * Runs app-open ads as a set of flags that network answers and timers raise and frame() acts on,
 * one step per flag. OpenAdFlow holds those flags, the timers and the decisions, and calls back
 * into its manager through the four Network functions. A load travels from flg_LoadOpenAd to the
 * network and returns through loaded() or loadFailed(); a show travels from flg_showOpenAd through
 * a short delay to present() and returns through displayed(), closed() or displayFailed(). Banner
 * state, the background and the time of the last ad live in Trovix, shared with the other formats.
 */
#include "ads/app_open.h"

#include <iomanip>
#include <sstream>

#include "ads/ad_events.h"
#include "ads/network_start.h"
#include "engine/core/log.h"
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

services::FirebaseManager& analytics(engine::Component& owner) {
  return owner.engine().system<services::FirebaseManager>();
}

// Default stream formatting drops trailing zeros: 5 gives "5" and 5.5 gives "5.5", where
// std::to_string would give "5.000000".
std::string seconds(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace

// ---------------------------------------------------------------- the shared flow

OpenAdFlow::OpenAdFlow(engine::Component& owner, Network network)
    : owner_(owner), network_(std::move(network)) {}

double OpenAdFlow::now() const { return owner_.engine().clock().realSeconds(); }

// False also when Trovix is gone, so callers need no null check of their own for this question.
bool OpenAdFlow::onStartScene() const {
  Trovix* t = trovix();
  return t && t->currentActiveSceneName == t->SplashSceneName;
}

bool OpenAdFlow::screenBusy() const {
  return owner_.engine().system<platform::FullScreenAdScreen>().busy();
}

// Each flag is lowered before its action runs, so an action can raise it again for a later frame:
// showOpenAds without a usable ad raises flg_LoadOpenAd, which the next frame picks up. While
// there is no Trovix the flags stay raised and nothing is lost.
void OpenAdFlow::frame() {
  Trovix* t = trovix();
  if (!t) return;
  if (OpenAdDismissed) {
    OpenAdDismissed = false;
    if (t->OpenAdBG) t->OpenAdBG->setActive(false);
  }
  // The wait begins before the SDKs, so a slow or silent start counts against it and cannot hold
  // the player on the start scene.
  if (CallFromFirebase_StartOpenAdFuntionality) {
    CallFromFirebase_StartOpenAdFuntionality = false;
    MaxWaitToSwitchScenes();
    network_.startSdks();
  }
  // A load waits while a full-screen ad is up, so the ad on screen is never replaced.
  if (flg_LoadOpenAd && !screenBusy()) {
    flg_LoadOpenAd = false;
    network_.load();
  }
  if (flg_showOpenAd) {
    flg_showOpenAd = false;
    showOpenAds();
  }
  // Comes last so that a show asked for in the same frame has already been scheduled when the
  // scene is left. The timer is stopped first, as its work is done here.
  if (flg_stopSceneWait) {
    flg_stopSceneWait = false;
    stopWait();
    t->leaveStartScene();
  }
}

// Stopping the earlier timer keeps at most one wait alive, however often the start signal comes.
void OpenAdFlow::MaxWaitToSwitchScenes() {
  Trovix* t = trovix();
  const float wait = t->maxWaitToShowOpenAd;
  owner_.stopRoutine(wait_);
  wait_ = owner_.invoke(wait, [this, wait] {
    wait_ = {};
    // Looked up again because Trovix may have gone during the wait. If the start scene was left
    // meanwhile, the timer does nothing, so the scene is not left twice.
    Trovix* t = trovix();
    if (!t || !onStartScene()) return;
    t->log("Scene Switched after Waiting for Ad. " + seconds(wait) + "S");
    t->leaveStartScene();
  });
}

void OpenAdFlow::stopWait() { owner_.stopRoutine(wait_); }

// When ads are disabled or ruled out by the session number, no ad is coming, so the start scene is
// released at once instead of sitting out the wait. The load itself is only flagged; frame() sends
// it once the screen is free.
bool OpenAdFlow::decideAtStartUp() {
  Trovix* t = trovix();
  if (!t->EnableOpenAds) {
    if (onStartScene()) flg_stopSceneWait = true;
    t->log("Open Ads are disabled. Cannot Show.");
    return false;
  }
  if (!analytics(owner_).shouldShowOpenAdsBasedOnSessionNo()) {
    t->log("Open Ads are ruled out by the session number.");
    if (onStartScene()) flg_stopSceneWait = true;
    return false;
  }
  if (IsOpenAdAvailable()) return false;
  flg_LoadOpenAd = true;
  t->log("Call sent to load OpenAds.");
  return true;
}

// An ad must be both held and younger than kExpirySeconds. Loaded at 1000 s and asked for at 15400
// s, its age is 14400 s: the log says 4.00 hours and the answer is false, as the limit itself
// counts as expired.
bool OpenAdFlow::IsOpenAdAvailable() {
  const double hours = (now() - loadTime) / 3600;
  const bool held = network_.holdsAd();
  std::ostringstream line;
  line << "Open Ad loaded " << std::fixed << std::setprecision(2) << hours
       << " hours ago; held: " << (held ? "yes" : "no");
  trovix()->log(line.str());
  return held && now() - loadTime < kExpirySeconds;
}

// Only the first load that arrives on the start scene shows itself, and it ends the wait too. One
// that arrives after the wait ran out finds another scene active and is just kept for a later
// show.
void OpenAdFlow::loaded() {
  loadTime = now();
  if (onStartScene() && !openAdIsShownOnceOnStart) {
    flg_stopSceneWait = true;
    openAdIsShownOnceOnStart = true;
    flg_showOpenAd = true;
  }
}

void OpenAdFlow::loadFailed(const std::string& message) {
  trovix()->log("Failed to load the open ad. (reason: {0}) " + message);
  if (onStartScene()) flg_stopSceneWait = true;
}

// The checks run in this order so that a missing or expired ad always leads to a new load, while
// an ad refused because something else is showing stays held. A refused show is not retried: its
// flag is already lowered.
void OpenAdFlow::showOpenAds() {
  Trovix* t = trovix();
  if (!IsOpenAdAvailable()) {
    flg_LoadOpenAd = true;
    t->log("Open Ad is not Available at the moment.");
    return;
  }
  t->log("Open Ad Show call Started.");
  // The running routine stands for a show that was accepted but has not reached present() yet;
  // isShowingOpenAd is set only when the network reports the ad displayed.
  if (isShowingOpenAd || owner_.isRoutineRunning(show_)) {
    t->log("Open Ad Not Available, Already Showing. Returning.");
    return;
  }
  if (screenBusy()) {
    t->log("Open Ad not shown: a full-screen ad is on screen.");
    return;
  }
  // Real time keeps the delay running even if game time is slowed or paused.
  show_ = owner_.invoke(
      0.2,
      [this] {
        show_ = {};
        // Checked a second time because another full-screen ad may have opened during the 0.2 s.
        if (screenBusy()) {
          trovix()->log("Open Ad not shown: a full-screen ad is on screen.");
          return;
        }
        network_.present();
      },
      engine::TimeKind::Real);
}

// Notes which banners were up before hiding them, so that reshowHiddenBanners brings back those
// and not a banner the game had hidden itself.
void OpenAdFlow::displayed() {
  Trovix* t = trovix();
  if (t->bannerBeingShown) {
    t->OpenAdCheck_BannerBeingShown = true;
    t->hideBanner();
  }
  if (t->BigbannerBeingShown) {
    t->OpenAdCheck_BigBannerBeingShown = true;
    t->hideBigBanner();
  }
  isShowingOpenAd = true;
  t->log("Displayed app open ad");
}

// Uses the placement, size and position kept in Trovix, so a banner returns as it was last
// configured. Each note is cleared first, which makes a second call do nothing.
void OpenAdFlow::reshowHiddenBanners() {
  Trovix* t = trovix();
  if (t->OpenAdCheck_BannerBeingShown) {
    t->OpenAdCheck_BannerBeingShown = false;
    t->ShowBanner(t->Placeholder_Banner, t->admobBannerSize, t->admobBannerPosition,
                  t->maxBannerPosition, t->_collapseableBanner, t->_adaptiveBanner);
  }
  if (t->OpenAdCheck_BigBannerBeingShown) {
    t->OpenAdCheck_BigBannerBeingShown = false;
    t->showBigBanner(t->Placeholder_BigBanner, t->admobBigBannerPosition, t->maxBigBannerPosition);
  }
}

void OpenAdFlow::closed() {
  Trovix* t = trovix();
  t->log("Closed app open ad");
  isShowingOpenAd = false;
  // flg_temp marks the start-up ad and is used up by one close. That ad must not delay the first
  // interstitial, so the last-ad time is set back by a whole interval: closing at 100 s with
  // adTimerInter 30 stores 70, where any other ad stores 100.
  if (flg_temp) {
    flg_temp = false;
    t->lastAdShownTime = now() - t->adTimerInter;
  } else {
    t->lastAdShownTime = now();
  }
  reshowHiddenBanners();
  // The background is hidden by the next frame(), not here.
  OpenAdDismissed = true;
  if (t->ShowMultipleOpenAds) delayLoadCall();
}

// Restarting the timer folds closes in quick succession into one load. Going through the flag also
// makes that load wait for a free screen.
void OpenAdFlow::delayLoadCall() {
  owner_.stopRoutine(reload_);
  reload_ = owner_.invoke(1.0, [this] {
    reload_ = {};
    flg_LoadOpenAd = true;
  });
}

// A failure after the ad opened ends it as well: the flag would otherwise refuse every later
// show. The clock stays where it was, as no ad was seen.
void OpenAdFlow::displayFailed(const std::string& message) {
  Trovix* t = trovix();
  t->log("Failed to present the ad (reason: {0}) " + message);
  isShowingOpenAd = false;
  reshowHiddenBanners();
  if (onStartScene()) flg_stopSceneWait = true;
  // present() switched the background on before the show, so a failure has to take it down just as
  // a close does.
  OpenAdDismissed = true;
}

// The gap must be exceeded: exactly 30 s since the last ad of the shared clock is still refused.
bool OpenAdFlow::shouldShowOpenAdOnAppStateChanged() {
  Trovix* t = trovix();
  const double since = t->secondsSinceLastAd();
  std::ostringstream line;
  line << "OpenAds paused: " << (t->pauseOpenAds ? "true" : "false")
       << "; seconds since the last ad: " << since;
  t->log(line.str());
  return since > kReturnGapSeconds && !t->pauseOpenAds &&
         analytics(owner_).shouldShowOpenAdsBasedOnSessionNo();
}

// Losing focus is ignored; gaining it asks for a show that the next frame() carries out. The rule
// is evaluated even when another condition already refuses, so the log line can give all three
// answers.
void OpenAdFlow::checkForOpenAdsOnStateChanged(bool focus) {
  if (!focus) return;
  Trovix* t = trovix();
  // The focus an app-open ad gives back as it closes is no return to the app.
  const bool own = isShowingOpenAd || screenBusy();
  const bool allowed = shouldShowOpenAdOnAppStateChanged();
  if (t->ShowMultipleOpenAds && allowed && !t->AdShowingAtTheMoment && !own) {
    flg_showOpenAd = true;
    // Names the placement passed to the network's show and to the reports that follow it.
    t->Placeholder_OpenAd = "OnResume";
    t->log("Showing OpenAd on State Changed.");
    return;
  }
  std::ostringstream line;
  line << "Cannot Show Open Ads on State Changed. " << (t->ShowMultipleOpenAds ? "true" : "false")
       << " " << (allowed ? "true" : "false") << " "
       << (t->AdShowingAtTheMoment || own ? "true" : "false");
  t->log(line.str());
}

OpenAdFlow* chosenOpenAds(const Trovix& trovix) {
  if (trovix.isOpenAdsAdmob) {
    AdmobOpenAds* manager = AdmobOpenAds::Instance();
    return manager ? &manager->flow : nullptr;
  }
  MaxOpenAds* manager = MaxOpenAds::Instance();
  return manager ? &manager->flow : nullptr;
}

// ---------------------------------------------------------------- MAX

MaxOpenAds* MaxOpenAds::Instance() { return engine::Singleton<MaxOpenAds>::find(); }

// The functions are matched to Network by position: holdsAd, load, present, startSdks. The last
// three share one type, so swapping them would still compile. They capture this and run only after
// construction.
MaxOpenAds::MaxOpenAds()
    : flow(*this, {[this] {
                     Trovix* t = flow.trovix();
                     return engine().system<platform::MaxSdk>().isReady(AdFormat::AppOpen,
                                                                        t->ApplovinOpenAdID);
                   },
                   [this] { LoadOpenAds(); }, [this] { present(); },
                   [this] { InternalOpeanAdOnStartup(); }}) {}

void MaxOpenAds::onCreated() {
  engine::Singleton<MaxOpenAds>::claim(*this);
  flow.loadTime = engine().clock().realSeconds();
  auto& events = engine().system<platform::MaxSdk>().events(AdFormat::AppOpen);
  using M = MaxOpenAds;
  // Handlers are added before this manager starts MAX, so its first answers are not missed. They
  // are not removed in onDestroyed: onMainLoop holds a Ref and drops an event whose manager has
  // gone.
  events.displayed.add(onMainLoop(*this, &M::onDisplayed));
  events.displayFailed.add(onMainLoop(*this, &M::onDisplayFailed));
  events.hidden.add(onMainLoop(*this, &M::onHidden));
  events.loadFailed.add(onMainLoop(*this, &M::onLoadFailed));
  events.loaded.add(onMainLoop(*this, &M::onLoaded));
  events.revenuePaid.add(onMainLoop(*this, &M::onRevenuePaid));
  events.clicked.add(onMainLoop(*this, &M::onClicked));
}

void MaxOpenAds::onDestroyed() { engine::Singleton<MaxOpenAds>::clear(*this); }

// Answers for another ad unit are ignored. It is also false without Trovix, so a handler that
// passed this check can use trovix() directly.
bool MaxOpenAds::forUs(const std::string& unit) const {
  Trovix* t = flow.trovix();
  return t && unit == t->ApplovinOpenAdID;
}

void MaxOpenAds::InternalOpeanAdOnStartup() {
  Trovix* t = flow.trovix();
  engine::Ref<MaxOpenAds> self(this);
  // A true result means the callback takes over from here; the lines below serve the case where
  // MAX does not start.
  if (startMax(*t, false, [self] {
        if (MaxOpenAds* live = self.get()) live->maxStarted();
      }))
    return;
  // Without MAX no app-open ad can come: the wait ends now, and AdMob still starts.
  if (flow.onStartScene()) flow.flg_stopSceneWait = true;
  startAdmobAfterMax();
}

// Reached both after MAX has started and when it cannot, so formats on AdMob get their first loads
// either way.
void MaxOpenAds::startAdmobAfterMax() {
  Trovix* t = flow.trovix();
  if (!anyFormatOnAdmob(*t)) {
    t->log("Admob Not Inited for Banners.");
    return;
  }
  engine::Ref<Trovix> trovix(t);
  startAdmob(*t, [trovix] {
    Trovix* t = trovix.get();
    t->log(t->areIntertitialsAdmob || t->areRewardedAdmob ? "Admob Inited for Inters or Rewarded."
                                                          : "Admob Inited for Banners.");
    requestFirstLoads(*t, AdNetwork::Admob);
  });
}

void MaxOpenAds::maxStarted() {
  Trovix* t = flow.trovix();
  t->log("Max SDK Initted.");
  // Remembers that the coming answer belongs to the start-up load, which onLoaded and onLoadFailed
  // treat differently from later ones.
  if (flow.decideAtStartUp()) flg_loadOpenAdonStartUpForInterLoading = true;
  requestFirstLoads(*t, AdNetwork::Max);
  if (t->isTestModeEnabled) engine().system<platform::MaxSdk>().showMediationDebugger();
  startAdmobAfterMax();
}

void MaxOpenAds::LoadOpenAds() {
  Trovix* t = flow.trovix();
  t->log("Loading Open Ads. ");
  engine().system<platform::MaxSdk>().load(AdFormat::AppOpen, t->ApplovinOpenAdID);
}

void MaxOpenAds::present() {
  Trovix* t = flow.trovix();
  // The request is reported before the readiness check, so it counts even when no ad can be shown.
  analytics(*this).logMaxAdData(AdStatus::AdRequest, AdFormats::OpenAd, "", nullptr);
  auto& max = engine().system<platform::MaxSdk>();
  if (!max.isReady(AdFormat::AppOpen, t->ApplovinOpenAdID)) {
    t->log("Cannot Show OpenAd, Either its Null of Its Not Loaded.");
    return;
  }
  if (t->OpenAdBG) t->OpenAdBG->setActive(true);
  max.show(AdFormat::AppOpen, t->ApplovinOpenAdID, t->Placeholder_OpenAd);
}

void MaxOpenAds::onLoaded(std::string unit, Info) {
  if (!forUs(unit)) return;
  analytics(*this).logAdOutcome(services::AdOutcome::AdLoaded, AdFormats::OpenAd, false, "");
  flow.loaded();
  // The start-up mark moves on to flg_temp, where closed() uses it; later loads leave flg_temp
  // alone.
  if (flg_loadOpenAdonStartUpForInterLoading) {
    flow.flg_temp = true;
    flg_loadOpenAdonStartUpForInterLoading = false;
  }
}

void MaxOpenAds::onLoadFailed(std::string unit, Error error) {
  if (!forUs(unit)) return;
  analytics(*this).logAdOutcome(services::AdOutcome::AdLoadFailed, AdFormats::OpenAd, false, "");
  flow.loadFailed(error.message);
  if (flg_loadOpenAdonStartUpForInterLoading) {
    flg_loadOpenAdonStartUpForInterLoading = false;
    Trovix* t = flow.trovix();
    // With no start-up ad there will be no close to set the clock back, so it happens here: at 12
    // s with adTimerInter 30 the last-ad time becomes -18, and a full interval has already passed.
    t->lastAdShownTime = flow.now() - t->adTimerInter;
    t->log("Setting LAST at onOpenAdFailed");
  }
}

void MaxOpenAds::onDisplayed(std::string unit, Info info) {
  if (!forUs(unit)) return;
  flow.displayed();
  const services::MaxAdInfo data = reported(info);
  analytics(*this).logMaxAdData(AdStatus::AdImpression, AdFormats::OpenAd,
                                flow.trovix()->Placeholder_OpenAd, &data);
  services::Trovix_ByteBrew::trackOpenAd(info.adUnitIdentifier, info.networkName);
}

// Reported as a failed show, with no impression, before the flow clears its showing state.
void MaxOpenAds::onDisplayFailed(std::string unit, Error error, Info) {
  if (!forUs(unit)) return;
  analytics(*this).logAdOutcome(services::AdOutcome::AdShowFailed, AdFormats::OpenAd, false,
                                flow.trovix()->Placeholder_OpenAd);
  flow.displayFailed(error.message);
}

void MaxOpenAds::onHidden(std::string unit, Info) {
  if (forUs(unit)) flow.closed();
}

// Revenue arrives as an event of its own, so the paid report is separate from the impression sent
// in onDisplayed.
void MaxOpenAds::onRevenuePaid(std::string unit, Info info) {
  if (!forUs(unit)) return;
  auto& firebase = analytics(*this);
  const services::MaxAdInfo data = reported(info);
  firebase.logAdRevenue(data, info.adFormat);
  firebase.logFirstSessionImpression(AdFormats::OpenAd);
  services::forwardMaxRevenue(info);
  firebase.logMaxAdData(AdStatus::AdPaid, AdFormats::OpenAd, flow.trovix()->Placeholder_OpenAd,
                        &data);
}

void MaxOpenAds::onClicked(std::string unit, Info info) {
  if (!forUs(unit)) return;
  const services::MaxAdInfo data = reported(info);
  analytics(*this).logMaxAdData(AdStatus::AdClick, AdFormats::OpenAd,
                                flow.trovix()->Placeholder_OpenAd, &data);
}

// ---------------------------------------------------------------- AdMob

AdmobOpenAds* AdmobOpenAds::Instance() { return engine::Singleton<AdmobOpenAds>::find(); }

AdmobOpenAds::AdmobOpenAds()
    : flow(*this, {[this] { return appOpenAd && appOpenAd->canShow(); }, [this] { LoadOpenAds(); },
                   [this] { present(); }, [this] { InternalOpeanAdOnStartup(); }}) {}

// Subscribes to nothing, unlike the MAX manager: AdMob's events belong to each ad object and are
// attached in onLoaded.
void AdmobOpenAds::onCreated() {
  engine::Singleton<AdmobOpenAds>::claim(*this);
  flow.loadTime = engine().clock().realSeconds();
}

void AdmobOpenAds::onDestroyed() { engine::Singleton<AdmobOpenAds>::clear(*this); }

void AdmobOpenAds::InternalOpeanAdOnStartup() {
  engine::Ref<AdmobOpenAds> self(this);
  startAdmob(*flow.trovix(), [self] {
    if (AdmobOpenAds* live = self.get()) live->admobStarted();
  });
}

// MAX follows whenever a format is on it, banners alone included.
void AdmobOpenAds::admobStarted() {
  Trovix* t = flow.trovix();
  // Marks the start-up ad as soon as its load is asked for, so its close sets the last-ad time
  // back.
  if (flow.decideAtStartUp()) flow.flg_temp = true;
  t->log("Admob SDK Initted.");
  requestFirstLoads(*t, AdNetwork::Admob);
  if (!anyFormatOnMax(*t)) {
    t->log("Inters & RV from Admob.");
    return;
  }
  t->log(t->areIntertitialsAdmob && t->areRewardedAdmob
             ? "Banners are Max, Initing Max."
             : "Inters or Rewarded are Max, Initing Max.");
  engine::Ref<Trovix> trovix(t);
  startMax(*t, true, [trovix] {
    Trovix* t = trovix.get();
    requestFirstLoads(*t, AdNetwork::Max);
    if (t->isTestModeEnabled) t->engine().system<platform::MaxSdk>().showMediationDebugger();
    t->log("Max SDK Initted.");
  });
}

void AdmobOpenAds::LoadOpenAds() {
  Trovix* t = flow.trovix();
  // Each load takes the next number and carries it to its answer. If load 2 is sent before load 1
  // answers, the first answer brings 1 while adRequest is 2 and is dropped.
  const int request = ++adRequest;
  // The poster is fetched here, on the main loop, because the answer may come on the network's
  // thread, which must not touch the manager.
  auto post = engine().system<services::MainThreadQueue>().poster();
  engine().system<platform::MobileAds>().load(
      AdFormat::AppOpen, t->AdmobOpenAdID,
      [post, self = engine::Ref<AdmobOpenAds>(this), request](
          std::shared_ptr<Ad> ad, std::optional<platform::MobileAds::AdError> error) {
        post([self, request, ad, error] {
          if (AdmobOpenAds* live = self.get()) live->onLoaded(request, ad, error);
        });
      });
}

void AdmobOpenAds::onLoaded(int request, std::shared_ptr<Ad> ad,
                            std::optional<platform::MobileAds::AdError> error) {
  if (request != adRequest) return;  // a later load replaced this one
  // A failed load returns before appOpenAd is touched, so an ad held from earlier stays held.
  if (error || !ad) {
    analytics(*this).logAdOutcome(services::AdOutcome::AdLoadFailed, AdFormats::OpenAd, true, "");
    flow.loadFailed(error ? error->message : std::string("no ad"));
    return;
  }
  analytics(*this).logAdOutcome(services::AdOutcome::AdLoaded, AdFormats::OpenAd, true, "");
  engine::debugLog("Admob App open ad loaded with response : " + ad->responseInfo());
  // The replaced ad is destroyed explicitly, and the comparison keeps an ad that was delivered
  // again from being destroyed while in use.
  if (appOpenAd && appOpenAd != ad) appOpenAd->destroy();
  appOpenAd = ad;
  using M = AdmobOpenAds;
  // All handlers are attached before flow.loaded(), which may request a show; an ad shown without
  // them would never report its opening or close.
  ad->paid = onMainLoop(*this, &M::onPaid);
  ad->impression = onMainLoop(*this, &M::onImpression);
  ad->clicked = onMainLoop(*this, &M::onClicked);
  ad->opened = onMainLoop(*this, &M::onOpened);
  ad->closed = onMainLoop(*this, &M::onClosed);
  ad->failedToShow = onMainLoop(*this, &M::onFailed);
  flow.loaded();
}

void AdmobOpenAds::present() {
  Trovix* t = flow.trovix();
  analytics(*this).logAdmobData(AdStatus::AdRequest, AdFormats::OpenAd, "", nullptr);
  // Asked again because the ad may have become unusable during the delay before the show.
  if (!appOpenAd || !appOpenAd->canShow()) {
    t->log("App open ad is not ready yet.");
    return;
  }
  if (t->OpenAdBG) t->OpenAdBG->setActive(true);
  appOpenAd->show(t->Placeholder_OpenAd);
}

// The impression is reported from the opened event, with no ad data, as this event carries none.
void AdmobOpenAds::onOpened() {
  flow.displayed();
  analytics(*this).logAdmobData(AdStatus::AdImpression, AdFormats::OpenAd,
                                flow.trovix()->Placeholder_OpenAd, nullptr);
  services::Trovix_ByteBrew::trackOpenAd("DefaultAdmobOpenAdID", "Admob");
}

void AdmobOpenAds::onClosed() {
  flow.closed();
  // A closed ad is spent. Letting it go makes holdsAd false until the next load succeeds.
  appOpenAd = nullptr;
}

void AdmobOpenAds::onFailed(platform::MobileAds::AdError error) {
  analytics(*this).logAdOutcome(services::AdOutcome::AdShowFailed, AdFormats::OpenAd, true,
                                flow.trovix()->Placeholder_OpenAd);
  flow.displayFailed(error.message);
}

// Only logged: onOpened already reported this impression, and a second report would count it
// twice.
void AdmobOpenAds::onImpression() { engine::debugLog("App open ad recorded an impression."); }

void AdmobOpenAds::onClicked() {
  engine::debugLog("App open ad was clicked.");
  analytics(*this).logAdmobData(AdStatus::AdClick, AdFormats::OpenAd,
                                flow.trovix()->Placeholder_OpenAd, nullptr);
}

void AdmobOpenAds::onPaid(platform::MobileAds::AdValue value) {
  Trovix* t = flow.trovix();
  std::ostringstream line;
  // Micros are millionths of the currency unit, so 12500 is logged as 0.0125. The reports below
  // receive the undivided value.
  line << "openAdPaid " << static_cast<double>(value.valueMicros) / 1e6 << " "
       << value.currencyCode;
  t->log(line.str());
  services::forwardAdmobRevenue(value);
  auto& firebase = analytics(*this);
  firebase.logFirstSessionImpression(AdFormats::OpenAd);
  const services::AdmobAdValue data = reported(value);
  firebase.logAdmobData(AdStatus::AdPaid, AdFormats::OpenAd, t->Placeholder_OpenAd, &data);
}

void registerAppOpenTypes(engine::Registry& registry) {
  registry.component<MaxOpenAds>("MaxOpenAds").op("LoadOpenAds", &MaxOpenAds::LoadOpenAds);
  registry.component<AdmobOpenAds>("AdmobOpenAds").op("LoadOpenAds", &AdmobOpenAds::LoadOpenAds);
}

}  // namespace ads
