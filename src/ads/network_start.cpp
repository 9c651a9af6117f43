/*
 * Decides which ad networks are needed, configures and starts them, and asks for the first
 * full-screen ads once each is up. The switches on Trovix drive the choice, and both networks may
 * start when formats are split between them. Each start posts its completion to the main loop,
 * where requestFirstLoads reads the switches again and loads the formats of that network.
 */
#include "ads/network_start.h"

#include "ads/interstitials.h"
#include "ads/rewarded.h"
#include "ads/rv_inter.h"
#include "ads/trovix.h"
#include "engine/engine.h"
#include "engine/object/ref.h"
#include "platform/ad_networks.h"
#include "services/main_thread_queue.h"

namespace ads {

// The rewarded interstitial has no part here, as it is loaded from AdMob only. With a banner on
// MAX and the other formats on AdMob, both this and anyFormatOnAdmob are true.
bool anyFormatOnMax(const Trovix& t) {
  return !t.areIntertitialsAdmob || !t.areRewardedAdmob || !t.isBannerAdmob || !t.isOpenAdsAdmob;
}

bool anyFormatOnAdmob(const Trovix& t) {
  return t.areIntertitialsAdmob || t.areRewardedAdmob || t.isBannerAdmob || t.isRVInterAdmob ||
         t.isOpenAdsAdmob;
}

namespace {

// `started` on the main loop, dropped when Trovix has gone by then.
std::function<void()> onMainLoop(Trovix& t, std::function<void()> started) {
  // The poster is fetched now, so the SDK's callback need not touch Trovix on whatever thread it
  // arrives. Whether Trovix lives is checked inside the posted job, just before `started` runs.
  auto post = t.engine().system<services::MainThreadQueue>().poster();
  return [post, self = engine::Ref<Trovix>(&t), started = std::move(started)] {
    post([self, started] {
      if (self.get() && started) started();
    });
  };
}

}  // namespace

bool startMax(Trovix& t, bool doNotSell, std::function<void()> started) {
  if (t.ApplovinSDKKey.empty()) {
    t.log("MAX cannot start without its SDK key; its formats find no ads.");
    return false;
  }
  auto& max = t.engine().system<platform::MaxSdk>();
  // The listener and the settings go in before initializeSdk, so the completion cannot be missed
  // and the SDK starts with the key, consent and age tag in place.
  max.sdkInitialized.add(onMainLoop(t, std::move(started)));
  max.setSdkKey(t.ApplovinSDKKey);
  max.setHasUserConsent(t.consentAllowsAds);
  max.setUserId("USER_ID");
  max.setIsAgeRestrictedUser(t.isChildDirected);
  // Without `doNotSell` the setting is not touched at all. With it, the value is still the
  // child-directed tag, so a general audience gets false.
  if (doNotSell) max.setDoNotSell(t.isChildDirected);
  max.initializeSdk();
  return true;
}

void startAdmob(Trovix& t, std::function<void()> started) {
  auto& admob = t.engine().system<platform::MobileAds>();
  admob.setRaiseAdEventsOnMainThread(true);
  admob.setTagForChildDirectedTreatment(t.isChildDirected);
  admob.initialize(onMainLoop(t, std::move(started)));
}

void requestFirstLoads(Trovix& t, AdNetwork network) {
  // Each switch is compared with the network: for Max `admob` is false, so a format loads when its
  // switch is false too. Calls for both networks therefore ask once per format. A manager absent
  // from the scenes is skipped.
  const bool admob = network == AdNetwork::Admob;
  if (t.areIntertitialsAdmob == admob)
    if (InterestitialsManager* manager = InterestitialsManager::Instance())
      manager->loadInterestitials();
  if (t.areRewardedAdmob == admob)
    if (RVManager* manager = RVManager::Instance()) manager->loadRewardedVideoAds();
  if (admob && t.isRVInterAdmob)
    if (AdmobRVInter* manager = AdmobRVInter::Instance()) manager->loadAdmobRVInter();
}

void startAdNetworks(Trovix& t) {
  engine::Ref<Trovix> self(&t);
  if (anyFormatOnMax(t)) {
    // The result is not needed: a missing key is logged and AdMob still gets its start. The
    // callback uses self.get() unchecked because onMainLoop runs it only while Trovix lives.
    startMax(t, false, [self] {
      Trovix* trovix = self.get();
      trovix->log("Max SDK Initted.");
      requestFirstLoads(*trovix, AdNetwork::Max);
      if (trovix->isTestModeEnabled)
        trovix->engine().system<platform::MaxSdk>().showMediationDebugger();
    });
  } else {
    t.log("No format is on MAX; it is not started.");
  }
  if (anyFormatOnAdmob(t)) {
    startAdmob(t, [self] {
      Trovix* trovix = self.get();
      trovix->log(trovix->areIntertitialsAdmob || trovix->areRewardedAdmob
                      ? "Admob Inited for Inters or Rewarded."
                      : "Admob Inited for Banners.");
      requestFirstLoads(*trovix, AdNetwork::Admob);
    });
  } else {
    t.log("Admob Not Inited for Banners.");
  }
}

}  // namespace ads
