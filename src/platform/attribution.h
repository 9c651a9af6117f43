#pragma once
// Stand-in for the attribution service's client library and its ad-revenue connector. Starting
// it sends the first request to the service: its response (status 200, or 503 with
// "attribution.start fail") and then the install's conversion data (or a conversion failure)
// come on the library's thread ("attribution.threads worker|main") after "attribution.latency"
// seconds of real time. The library writes to its own log, shown in the engine log as
// "AppsFlyer: ..."; the connector keeps every ad revenue it was given, as the real one queues it
// for upload.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/listener_list.h"
#include "engine/engine.h"
#include "platform/callback_thread.h"

namespace platform {

class PlatformSettings;

class AttributionSdk : public engine::System {
 public:
  // The conversion-data listener: install attribution, and the deep-link calls the library
  // still makes.
  struct ConversionListener {
    std::function<void(const std::string& data)> conversionDataSuccess;
    std::function<void(const std::string& error)> conversionDataFail;
    std::function<void(const std::string& data)> appOpenAttribution;
    std::function<void(const std::string& error)> appOpenAttributionFailure;
  };
  enum class MediationNetwork { GoogleAdMob, ApplovinMax };
  struct AdRevenue {
    std::string monetizationNetwork;
    MediationNetwork mediationNetwork = MediationNetwork::ApplovinMax;
    double revenue = 0;
    std::string currency;
    std::map<std::string, std::string> additionalParameters;
  };

  explicit AttributionSdk(engine::Engine& engine);
  ~AttributionSdk() override;

  void setIsDebug(bool debug) { debug_ = debug; }
  // The developer key and app id are required; without them the library does not start.
  void initSDK(const std::string& devKey, const std::string& appId, ConversionListener listener);
  void startSDK();
  // The service's answer to each request, with its status code; on the library's thread.
  engine::ListenerList<void(int statusCode)> onRequestResponse;
  // The library's own log.
  void AFLog(const std::string& method, const std::string& text);
  // A conversion-data text as a dictionary; an unreadable text gives an empty one.
  static std::map<std::string, std::string> CallbackStringToDictionary(const std::string& data);
  void updateServerUninstallToken(const std::string& token);

  // The ad-revenue connector.
  void startConnector() { connectorStarted_ = true; }
  void setConnectorDebug(bool debug) { connectorDebug_ = debug; }
  // Dropped (with a log line) before the connector has started.
  void logAdRevenue(AdRevenue revenue);

  // What the game told it, for checks.
  bool debug() const { return debug_; }
  bool started() const { return started_; }
  bool connectorStarted() const { return connectorStarted_; }
  bool connectorDebug() const { return connectorDebug_; }
  const std::string& uninstallToken() const { return uninstallToken_; }
  const std::vector<AdRevenue>& revenues() const { return revenues_; }

  void beginFrame() override;

 private:
  engine::Engine& engine_;
  PlatformSettings& settings_;
  ConversionListener listener_;
  std::string devKey_, appId_, uninstallToken_;
  bool debug_ = false, started_ = false, connectorStarted_ = false, connectorDebug_ = false;
  std::vector<AdRevenue> revenues_;
  CallbackThread callbacks_;  // last: joined first
};

const char* nameOf(AttributionSdk::MediationNetwork network);
void declareAttributionSettings();

}  // namespace platform
