/*
 * Plays an attribution library: initSDK stores the keys and listener, startSDK queues one delayed
 * answer, and beginFrame pumps the queue so that the answer reaches onRequestResponse and the
 * conversion listener. The ad-revenue connector is separate from that start; it has its own flag,
 * which logAdRevenue checks before it keeps a revenue. Settings choose the outcome, the delay and
 * the thread of the callbacks.
 */
#include "platform/attribution.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "platform/platform_settings.h"

namespace platform {

const char* nameOf(AttributionSdk::MediationNetwork network) {
  return network == AttributionSdk::MediationNetwork::GoogleAdMob ? "GoogleAdMob" : "ApplovinMax";
}

void declareAttributionSettings() {
  using S = PlatformSettings;
  S::declareKey("attribution.start", "ok", "the attribution service answers its first request",
                {"ok", "fail"});
  S::declareKey("attribution.conversion", "ok",
                "the attribution service returns the install's conversion data or fails",
                {"ok", "fail"});
  S::declareNumber("attribution.latency", "0.3",
                   "seconds of real time the attribution service takes to answer", 0, 600);
  S::declareKey("attribution.threads", "worker", "where the attribution library calls back",
                {"worker", "main"});
}

AttributionSdk::AttributionSdk(engine::Engine& engine)
    : engine_(engine), settings_(engine.system<PlatformSettings>()) {}

AttributionSdk::~AttributionSdk() = default;

void AttributionSdk::initSDK(const std::string& devKey, const std::string& appId,
                             ConversionListener listener) {
  devKey_ = devKey;
  appId_ = appId;
  listener_ = std::move(listener);
}

void AttributionSdk::startSDK() {
  if (started_) return;
  // Returning before started_ is set lets a later startSDK succeed once initSDK has supplied both
  // values.
  if (devKey_.empty() || appId_.empty()) {
    engine::logError(std::string("AppsFlyer: ") +
                     (devKey_.empty() ? "no developer key" : "no app id") +
                     " was set; the library does not start");
    return;
  }
  started_ = true;
  // Both outcomes are fixed here, so changing the settings during the wait does not alter the
  // answer. A failed first request also rules out conversion data, whatever the conversion setting
  // says.
  const bool answers = settings_.get("attribution.start") == "ok";
  const bool converts = answers && settings_.get("attribution.conversion") == "ok";
  // The due time is on the real-time clock, the same one beginFrame passes to the pump; a start at
  // 10 with a latency of 0.3 is due at 10.3.
  const double due = engine_.clock().realSeconds() + settings_.getNumber("attribution.latency");
  callbacks_.post(due, [this, answers, converts] {
    // The status code goes out before the conversion result. With a working start and a failing
    // conversion, listeners get 200 and then conversionDataFail.
    onRequestResponse.call(answers ? 200 : 503);
    if (converts) {
      if (listener_.conversionDataSuccess)
        listener_.conversionDataSuccess(
            R"({"af_status":"Organic","af_message":"organic install","is_first_launch":"true"})");
    } else if (listener_.conversionDataFail) {
      listener_.conversionDataFail("Network error: the service did not answer");
    }
  });
}

void AttributionSdk::AFLog(const std::string& method, const std::string& text) {
  engine::debugLog("AppsFlyer: " + method + " " + text);
}

std::map<std::string, std::string> AttributionSdk::CallbackStringToDictionary(
    const std::string& data) {
  std::map<std::string, std::string> out;
  // The last argument turns parse exceptions off: unreadable text gives a discarded value, which
  // is not an object and so ends in the empty map. Valid JSON of another kind, such as an array,
  // ends there too.
  const auto json = nlohmann::json::parse(data, nullptr, false);
  if (!json.is_object()) return out;
  // Strings are copied without their quotes, other values as JSON text: "Organic" stays Organic,
  // and true becomes the text true.
  for (const auto& [key, value] : json.items())
    out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return out;
}

void AttributionSdk::updateServerUninstallToken(const std::string& token) {
  uninstallToken_ = token;
  engine::debugLog("AppsFlyer: uninstall token updated");
}

void AttributionSdk::logAdRevenue(AdRevenue revenue) {
  if (!connectorStarted_) {
    engine::logWarning("AppsFlyer: ad revenue before the connector started is dropped");
    return;
  }
  std::ostringstream line;
  line << "AppsFlyer: ad revenue " << revenue.revenue << " " << revenue.currency << " from "
       << revenue.monetizationNetwork << " via " << nameOf(revenue.mediationNetwork);
  for (const auto& [key, value] : revenue.additionalParameters) line << " " << key << "=" << value;
  engine::debugLog(line.str());
  // Moved last, because the log line above still reads the revenue's fields.
  revenues_.push_back(std::move(revenue));
}

void AttributionSdk::beginFrame() {
  // The thread setting is read every frame, so a change applies from the next pump.
  callbacks_.pump(engine_.clock().realSeconds(), settings_.get("attribution.threads") == "main"
                                                     ? CallbackThread::Mode::Main
                                                     : CallbackThread::Mode::Worker);
}

}  // namespace platform
