#pragma once
// Attribution and ad-revenue forwarding. Trovix_AppsFlyer, one persistent object of the start-up
// scene, starts the attribution service with its ad-revenue connector and uninstall tracking
// once remote values are known, and reports each paid ad impression; Trovix_Adjust and
// Trovix_ByteBrew keep their operations for their call sites and do nothing.
//
// Every ad manager hands a paid impression to forwardMaxRevenue or forwardAdmobRevenue, which
// pass it to both revenue forwarders in order. Without the scene object nothing is initialised
// and every impression is dropped with a log line; the game goes on.
#include <map>
#include <string>

#include "engine/object/component.h"
#include "platform/ad_networks.h"

namespace engine {
class Registry;
}

namespace services {

class Trovix_AppsFlyer : public engine::Component {
 public:
  // The start-up scene's object, or null when it is not loaded.
  static Trovix_AppsFlyer* Instance();

  std::string AppsFlyerDevKey;  // a secret: from platform::Secrets, never from scene data or logs
  std::string ItunesID;
  bool ObjAddedToScene = false;
  bool AppsFlyerInit_Sent = false;
  bool callbackNotSet = false;

  // `testMode`: the ad layer's test mode, which runs the library and its connector in debug mode.
  // Without the developer key nothing starts, and revenue is dropped with its line.
  void initAppsFlyer(bool firebaseAvailable, bool testMode);
  void trackMaxRevenue(const platform::MaxSdk::AdInfo& impressionData);
  void trackAdmobRevenue(const platform::MobileAds::AdValue& adValue);
  void AppsFlyerOnRequestResponse(int statusCode);
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);
  void OnTokenReceived(const std::string& token);

  void onCreated() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  void subscribeToRequestResponses();
  bool forwarding();
  int responseListener_ = 0;
  int tokenListener_ = 0;
};

// Kept for their call sites; they reach no service.
struct Trovix_Adjust {
  static void trackMaxRevenue(const platform::MaxSdk::AdInfo&) {}
  static void trackAdmobRevenue(const platform::MobileAds::AdValue&) {}
};

struct Trovix_ByteBrew {
  static void initByteBrew() {}
  static void logSimpleEvent(const std::string&) {}
  static void logParametierizedEvent(const std::string&, const std::string&, const std::string&) {}
  static void trackInterAd(const std::string&, const std::string&, const std::string&) {}
  static void trackRVAd(const std::string&, const std::string&, const std::string&) {}
  static void trackBannerAd(const std::string&, const std::string&, const std::string&) {}
  static void trackOpenAd(const std::string&, const std::string&) {}
  static void levelStarted(const std::string&, int) {}
  static void levelCompleted(const std::string&, int) {}
  static void levelFailed(const std::string&, int) {}
};

// A paid impression of MAX (US dollars) / of AdMob (micro-units), to both revenue forwarders.
void forwardMaxRevenue(const platform::MaxSdk::AdInfo& impressionData);
void forwardAdmobRevenue(const platform::MobileAds::AdValue& adValue);

// What the remote-configuration manager starts once remote values are known (or the service
// failed): ByteBrew, then AppsFlyer.
void startAttribution(bool firebaseAvailable, bool testMode);

void registerAttributionTypes(engine::Registry& registry);

}  // namespace services
