#include "ads/network_start.h"

#include "ads/interstitials.h"
#include "ads/trovix.h"
#include "engine/engine.h"
#include "engine/object/ref.h"
#include "platform/ad_networks.h"
#include "services/main_thread_queue.h"

namespace ads {

bool anyFormatOnMax(const Trovix& t) {
  return !t.areIntertitialsAdmob || !t.areRewardedAdmob || !t.isBannerAdmob || !t.isOpenAdsAdmob;
}

bool anyFormatOnAdmob(const Trovix& t) {
  return t.areIntertitialsAdmob || t.areRewardedAdmob || t.isBannerAdmob || t.isRVInterAdmob ||
         t.isOpenAdsAdmob;
}

namespace {

void firstInterstitial() {
  if (InterestitialsManager* manager = InterestitialsManager::Instance())
    manager->loadInterestitials();
}

}  // namespace

void startAdNetworks(Trovix& t) {
  engine::Engine& engine = t.engine();
  auto post = engine.system<services::MainThreadQueue>().poster();
  engine::Ref<Trovix> self(&t);
  if (anyFormatOnMax(t)) {
    auto& max = engine.system<platform::MaxSdk>();
    max.sdkInitialized.add([post, self] {
      post([self] {
        Trovix* trovix = self.get();
        if (!trovix) return;
        trovix->log("Max SDK Initted.");
        if (!trovix->areIntertitialsAdmob) firstInterstitial();
        if (trovix->isTestModeEnabled)
          trovix->engine().system<platform::MaxSdk>().showMediationDebugger();
      });
    });
    max.setSdkKey(t.ApplovinSDKKey);
    max.setHasUserConsent(t.consentAllowsAds);
    max.setUserId("USER_ID");
    max.setIsAgeRestrictedUser(t.isChildDirected);
    max.initializeSdk();
  } else {
    t.log("No format is on MAX; it is not started.");
  }
  if (anyFormatOnAdmob(t)) {
    auto& admob = engine.system<platform::MobileAds>();
    admob.setRaiseAdEventsOnMainThread(true);
    admob.setTagForChildDirectedTreatment(t.isChildDirected);
    admob.initialize([post, self] {
      post([self] {
        Trovix* trovix = self.get();
        if (!trovix) return;
        trovix->log(trovix->areIntertitialsAdmob || trovix->areRewardedAdmob
                        ? "Admob Inited for Inters or Rewarded."
                        : "Admob Inited for Banners.");
        if (trovix->areIntertitialsAdmob) firstInterstitial();
      });
    });
  } else {
    t.log("Admob Not Inited for Banners.");
  }
}

}  // namespace ads
