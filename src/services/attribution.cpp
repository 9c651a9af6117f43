/*
 * Starts the attribution library and feeds it paid ad impressions, with one scene object holding
 * the state. startAttribution leads to initAppsFlyer, which sets AppsFlyerInit_Sent only after the
 * library has started; until then each impression is dropped with a log line. Callbacks from the
 * library and the messaging service are posted to the main loop, where an engine::Ref tells
 * whether the object still exists. The listener ids held by the object prevent double subscription
 * and let onDestroyed remove what was added.
 */
#include "services/attribution.h"

#include <sstream>

#include "engine/engine.h"
#include "engine/registry/type_builder.h"
#include "engine/singleton.h"
#include "platform/attribution.h"
#include "platform/messaging.h"
#include "platform/secrets.h"
#include "services/firebase_manager.h"
#include "services/main_thread_queue.h"

namespace services {

namespace {

// Logged in two cases: by forwarding() when the object exists but has not started, and by the free
// forward functions when there is no object at all.
constexpr const char* kNotForwarding =
    "Either AppsFlyer SDK is not Inited or AppsFlyer Trovix Obj is Not Placed in Scene";

// The ad layer's log, through the analytics manager that serves it.
void adLog(const std::string& message) {
  // Instance() is null when no engine is current, and the message is then dropped.
  if (FirebaseManager* manager = FirebaseManager::Instance()) manager->log(message);
}

platform::AttributionSdk& sdk(engine::Component& owner) {
  return owner.engine().system<platform::AttributionSdk>();
}

}  // namespace

Trovix_AppsFlyer* Trovix_AppsFlyer::Instance() {
  return engine::Singleton<Trovix_AppsFlyer>::find();
}

void Trovix_AppsFlyer::onCreated() {
  // An object that fails the claim stops here with ObjAddedToScene still false, so initAppsFlyer
  // and forwarding() refuse to work on it.
  if (!engine::Singleton<Trovix_AppsFlyer>::claim(*this)) return;
  ObjAddedToScene = true;
  engine().dontDestroyOnLoad(&gameObject());
  // A missing secret is no error at this point; initAppsFlyer checks the key and logs the reason
  // before anything starts.
  AppsFlyerDevKey =
      engine().system<platform::Secrets>().get(platform::kAppsFlyerDevKey).value_or("");
}

void Trovix_AppsFlyer::onFrame() {
  // The flag is true once the subscription has been made. Either the first frame or initAppsFlyer
  // makes it, whichever comes first.
  if (!callbackNotSet) {
    callbackNotSet = true;
    subscribeToRequestResponses();
  }
}

void Trovix_AppsFlyer::onDestroyed() {
  engine::Singleton<Trovix_AppsFlyer>::clear(*this);
  // An id of 0 means that no listener was added, so there is nothing to remove.
  if (responseListener_) sdk(*this).onRequestResponse.remove(responseListener_);
  if (tokenListener_)
    engine().system<platform::MessagingService>().removeTokenListener(tokenListener_);
}

// Answers of the library and of the messaging service come on their threads: each is carried
// to the main loop, and dropped when this object has gone by then.
void Trovix_AppsFlyer::subscribeToRequestResponses() {
  // Keeps the subscription single, because both onFrame and initAppsFlyer can get here.
  if (responseListener_) return;
  auto post = engine().system<MainThreadQueue>().poster();
  responseListener_ = sdk(*this).onRequestResponse.add(
      [post, self = engine::Ref<Trovix_AppsFlyer>(this)](int statusCode) {
        // The Ref is resolved inside the posted task, on the main loop, and not on the library's
        // thread; the object may be destroyed between the two.
        post([self, statusCode] {
          if (Trovix_AppsFlyer* live = self.get()) live->AppsFlyerOnRequestResponse(statusCode);
        });
      });
}

// Each early return leaves AppsFlyerInit_Sent false, so later impressions are refused by
// forwarding() instead of reaching a library that was never started.
void Trovix_AppsFlyer::initAppsFlyer(bool firebaseAvailable, bool testMode) {
  if (!ObjAddedToScene) {
    adLog("AppsFlyer Obj is Not Added to Scene.");
    return;
  }
  // Stops onFrame from subscribing again if this call comes before the first frame.
  callbackNotSet = true;
  subscribeToRequestResponses();
  if (AppsFlyerDevKey.empty()) {
    adLog(
        "AppsFlyer cannot start: its developer key is not configured "
        "(PAWPRINT_APPSFLYER_DEV_KEY or secrets.json).");
    return;
  }
  auto& library = sdk(*this);
  library.setIsDebug(testMode);
  auto post = engine().system<MainThreadQueue>().poster();
  engine::Ref<Trovix_AppsFlyer> self(this);
  // Wraps a member handler into a callback that may run on another thread. The text is captured by
  // value because the reference passed in need not outlive the callback, while the handler runs
  // later on the main loop.
  auto onMain = [post, self](void (Trovix_AppsFlyer::*handler)(const std::string&)) {
    return [post, self, handler](const std::string& text) {
      post([self, handler, text] {
        if (Trovix_AppsFlyer* live = self.get()) (live->*handler)(text);
      });
    };
  };
  library.initSDK(AppsFlyerDevKey, ItunesID,
                  {onMain(&Trovix_AppsFlyer::onConversionDataSuccess),
                   onMain(&Trovix_AppsFlyer::onConversionDataFail),
                   onMain(&Trovix_AppsFlyer::onAppOpenAttribution),
                   onMain(&Trovix_AppsFlyer::onAppOpenAttributionFailure)});
  library.startSDK();
  library.startConnector();
  library.setConnectorDebug(testMode);
  // Uninstall tokens come through Firebase messaging, so no listener is added when Firebase is
  // unavailable. The id check keeps a repeated start from adding a second one.
  if (firebaseAvailable && !tokenListener_)
    tokenListener_ = engine().system<platform::MessagingService>().onTokenReceived(
        [post, self](const std::string& token) {
          post([self, token] {
            if (Trovix_AppsFlyer* live = self.get()) live->OnTokenReceived(token);
          });
        });
  // Set last, since this is what opens forwarding() to revenue.
  AppsFlyerInit_Sent = true;
}

// Logs the refusal itself, so callers just return on false.
bool Trovix_AppsFlyer::forwarding() {
  if (AppsFlyerInit_Sent && ObjAddedToScene) return true;
  adLog(kNotForwarding);
  return false;
}

// MAX revenue is already in US dollars and is passed on without conversion; the unit and format
// travel as additional parameters.
void Trovix_AppsFlyer::trackMaxRevenue(const platform::MaxSdk::AdInfo& impressionData) {
  if (!forwarding()) return;
  std::ostringstream line;
  line << "START.......AF,Rev," << impressionData.revenue;
  adLog(line.str());
  platform::AttributionSdk::AdRevenue revenue;
  revenue.monetizationNetwork = impressionData.networkName;
  revenue.mediationNetwork = platform::AttributionSdk::MediationNetwork::ApplovinMax;
  revenue.revenue = impressionData.revenue;
  revenue.currency = "USD";
  revenue.additionalParameters = {{"ad_unit", impressionData.adUnitIdentifier},
                                  {"ad_type", impressionData.adFormat}};
  sdk(*this).logAdRevenue(std::move(revenue));
}

// Converts micro-units to whole currency units: a valueMicros of 2500000 is sent as 2.5. The
// currency code goes along as reported, so the amount is not necessarily in dollars.
void Trovix_AppsFlyer::trackAdmobRevenue(const platform::MobileAds::AdValue& adValue) {
  if (!forwarding()) return;
  platform::AttributionSdk::AdRevenue revenue;
  revenue.monetizationNetwork = "Admob";
  revenue.mediationNetwork = platform::AttributionSdk::MediationNetwork::GoogleAdMob;
  // Divided in single precision, as the network's own value is.
  revenue.revenue = static_cast<double>(static_cast<float>(adValue.valueMicros) / 1000000.0f);
  revenue.currency = adValue.currencyCode;
  sdk(*this).logAdRevenue(std::move(revenue));
}

void Trovix_AppsFlyer::AppsFlyerOnRequestResponse(int statusCode) {
  sdk(*this).AFLog("AppsFlyerOnRequestResponse", " status code " + std::to_string(statusCode));
  adLog("AppsFlyerOnRequestResponse status code " + std::to_string(statusCode));
}

void Trovix_AppsFlyer::onConversionDataSuccess(const std::string& conversionData) {
  sdk(*this).AFLog("onConversionDataSuccess", conversionData);
  platform::AttributionSdk::CallbackStringToDictionary(conversionData);
}

void Trovix_AppsFlyer::onConversionDataFail(const std::string& error) {
  sdk(*this).AFLog("onConversionDataFail", error);
}

void Trovix_AppsFlyer::onAppOpenAttribution(const std::string& attributionData) {
  sdk(*this).AFLog("onAppOpenAttribution: This method was replaced by UDL. This is a fake call.",
                   attributionData);
}

void Trovix_AppsFlyer::onAppOpenAttributionFailure(const std::string& error) {
  sdk(*this).AFLog(
      "onAppOpenAttributionFailure: This method was replaced by UDL. This is a fake call.", error);
}

void Trovix_AppsFlyer::OnTokenReceived(const std::string& token) {
  sdk(*this).updateServerUninstallToken(token);
}

// Called on the class and not on an object, the first forwarder needs no scene object; only the
// second depends on Instance(). When that is null the impression is logged as not forwarded.
void forwardMaxRevenue(const platform::MaxSdk::AdInfo& impressionData) {
  Trovix_Adjust::trackMaxRevenue(impressionData);
  if (Trovix_AppsFlyer* appsFlyer = Trovix_AppsFlyer::Instance())
    appsFlyer->trackMaxRevenue(impressionData);
  else
    adLog(kNotForwarding);
}

void forwardAdmobRevenue(const platform::MobileAds::AdValue& adValue) {
  Trovix_Adjust::trackAdmobRevenue(adValue);
  if (Trovix_AppsFlyer* appsFlyer = Trovix_AppsFlyer::Instance())
    appsFlyer->trackAdmobRevenue(adValue);
  else
    adLog(kNotForwarding);
}

// firebaseAvailable is false when the dependency check failed. AppsFlyer still starts in that
// case, but without the uninstall token listener.
void startAttribution(bool firebaseAvailable, bool testMode) {
  Trovix_ByteBrew::initByteBrew();
  if (Trovix_AppsFlyer* appsFlyer = Trovix_AppsFlyer::Instance())
    appsFlyer->initAppsFlyer(firebaseAvailable, testMode);
  else
    adLog("AppsFlyer Obj is Not Added to Scene.");
}

void registerAttributionTypes(engine::Registry& registry) {
  // Only ItunesID is exposed to scene data; the developer key is left out because it must come
  // from platform::Secrets.
  registry.component<Trovix_AppsFlyer>("Trovix_AppsFlyer")
      .field("ItunesID", &Trovix_AppsFlyer::ItunesID);
}

}  // namespace services
