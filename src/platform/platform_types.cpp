#include "platform/platform_types.h"

#include "engine/registry/type_builder.h"
#include "platform/ad_networks.h"
#include "platform/attribution.h"
#include "platform/platform_settings.h"

namespace platform {

namespace {

void declareAdNetworks() {
  using S = PlatformSettings;
  // Both networks get the same key endings under their own prefix, so a reader can build a key
  // from network, format and ending. Changing an ending here means changing the code that reads
  // it.
  for (const char* network : {"max", "admob"}) {
    const std::string net = network;
    for (AdFormat format : kAdFormats) {
      const std::string key = net + "." + settingName(format) + ".";
      S::declareNumber(key + "fill", "1", "the chance a load of this format fills (seeded draws)",
                       0, 1);
      S::declareNumber(key + "latency", "0.5", "seconds of real time a load takes", 0, 3600);
      S::declareKey(key + "show", "ok",
                    "how a show ends: played, failed to display, or closed early by the player",
                    {"ok", "fail", "early-close"});
      // The two networks count in different units: 2000 micro-units are 2000 / 1,000,000 = 0.002
      // of the currency, the same amount as the 0.002 dollars of "max" while admob.currency is
      // USD. The catalogue stores the bare number, so the unit is up to the code that reads it.
      S::declareNumber(key + "revenue", net == "max" ? "0.002" : "2000",
                       net == "max" ? "US dollars one impression pays"
                                    : "micro-units of the currency one impression pays",
                       0, 1e12);
      // Full-screen formats get no refresh key, so setting one for them is refused as unknown.
      if (!isFullScreen(format))
        S::declareNumber(key + "refresh", "30",
                         "seconds of real time between a shown view's loads (0: never)", 0, 3600);
    }
    S::declareNumber(net + ".init.latency", "0.5", "seconds of real time the SDK takes to start", 0,
                     600);
    S::declareKey(net + ".threads", "worker", "where the ad network calls back",
                  {"worker", "main"});
  }
  // Declared without choices, so set() takes any text here.
  S::declareKey("admob.currency", "USD", "the currency of AdMob's paid events");
  // The minimum is 0.1, so a duration of 0 is refused, unlike the latencies, which may be 0.
  S::declareNumber("ad.duration", "5", "seconds of real time a full-screen ad plays", 0.1, 600);
  S::declareNumber("ad.clickAway", "3",
                   "seconds of real time the player stays on the page a banner click opens", 0,
                   3600);
}

}  // namespace

// Declares the stand-ins' behaviour settings, so `platform KEY VALUE` takes them before boot.
// Every default is the outside service answering at once and well.
void registerPlatformTypes(engine::Registry&) {
  using S = PlatformSettings;
  S::declareKey("consent.update", "ok", "the consent information update succeeds or fails",
                {"ok", "error"});
  S::declareKey("consent.form", "ok", "the consent form loads and closes, or fails",
                {"ok", "error"});
  S::declareKey("consent.canRequestAds", "true", "what the consent service says of ad requests",
                {"true", "false"});
  S::declareKey("analytics.dependencies", "available",
                "the analytics service's dependency check on this device",
                {"available", "unavailable"});
  S::declareKey("analytics.threads", "worker",
                "where the stand-in services call back: their own threads or the main thread",
                {"worker", "main"});
  S::declareKey("remote.fetch", "ok", "the remote-configuration server answers a fetch or not",
                {"ok", "fail"});
  // RemoteConfigService::fetch() adds this to the clock time of the call, so 0 makes the answer
  // due at once.
  S::declareNumber("remote.latency", "0", "seconds of real time a remote fetch takes", 0, 600);
  // A family, because the names of remote keys are open-ended: "remote.value.speed" needs no
  // declaration and reaches fetch() as the server key "speed".
  S::declareFamily("remote.value.",
                   "the server's value for the remote key KEY (absent: the server has none)");
  // fetch() tests for "offline" before it looks at "remote.fetch", so the network problem is the
  // one reported when both are set to fail.
  S::declareKey("network", "reachable", "the device's network", {"reachable", "offline"});
  S::declareKey("app.development", "false",
                "a development build: the ad networks' test mode until remote values arrive",
                {"false", "true"});
  S::declareKey("device.orientation", "landscape-left", "the screen orientation",
                {"landscape-left", "landscape-right", "portrait"});
  S::declareKey("device.openURL", "ok",
                "whether a web address the game hands over (headless: logged) can be opened",
                {"ok", "fail"});
  S::declareKey("review.request", "ok", "the store grants a review request or refuses it",
                {"ok", "error"});
  S::declareKey("review.result", "ok", "how a launched store review flow ends", {"ok", "error"});
  S::declareKey("update.check", "ok", "the store answers the update check or fails",
                {"ok", "error"});
  S::declareKey("update.available", "false", "the store offers a newer version of the app",
                {"false", "true"});
  S::declareKey("update.download", "ok", "a flexible update downloads, or fails half way",
                {"ok", "fail"});
  S::declareNumber("update.seconds", "3", "seconds of real time an update download takes", 0, 3600);
  declareAdNetworks();
  declareAttributionSettings();
}

}  // namespace platform
