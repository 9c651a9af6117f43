/*
 * Runs the popups that come in a landscape and a portrait version: when one appears it switches on
 * the version to show, in most cases by the device's orientation. The no-internet popup also
 * answers its retry and quit buttons, closing itself once a network is reachable. The methods the
 * buttons need are registered as ops at the end.
 */
#include "ads/dialogs.h"

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"
#include "platform/device.h"

namespace ads {

namespace {

platform::ScreenOrientation orientation(engine::Engine& engine) {
  return engine.system<platform::Device>().orientation();
}

void show(engine::GameObject* object) {
  if (object) object->setActive(true);
}

}  // namespace

// Portrait is the fallback: every orientation other than LandscapeLeft gets it. The device is
// asked anew at each call.
engine::GameObject* NoInternetDialog::variant() {
  return orientation(engine()) == platform::ScreenOrientation::LandscapeLeft ? landscape : portrait;
}

void NoInternetDialog::onActive() { show(variant()); }

void NoInternetDialog::retry() {
  // Any answer but NotReachable counts as connected and closes the dialog; otherwise it stays open
  // and the attempt is logged.
  if (engine().system<platform::Device>().internetReachability() !=
      platform::NetworkReachability::NotReachable) {
    if (engine::GameObject* shown = variant()) shown->setActive(false);
    gameObject().setActive(false);
    return;
  }
  withTrovix([](Trovix& trovix) {
    trovix.logEvent("RetryInternetCheck");
    trovix.log("There is No Network Connection.");
  });
}

void NoInternetDialog::quite() {
  // Logged before quit(), since nothing after that call can be relied on to run.
  withTrovix([](Trovix& trovix) { trovix.logEvent("AppQuitNoInternet"); });
  engine().system<platform::Device>().quit();
}

void ATTDialog::onFirstFrame() {
  // The fallback is the other way round from NoInternetDialog: whatever is not Portrait gets
  // landscape.
  show(orientation(engine()) == platform::ScreenOrientation::Portrait ? portrait : landscape);
}

void ATTDialog::OKClicked() { engine::debugLog("Showing ATT Dialog."); }

void CustomATT::onFirstFrame() {
  show(orientation(engine()) == platform::ScreenOrientation::LandscapeLeft ? landscape : portait);
}

void RateUsOrientationManager::onActive() { show(LandscapeDialog); }

// Data that refers to these types, fields and ops must use exactly these strings, odd spellings
// such as `quite` and `portait` included.
void registerDialogTypes(engine::Registry& registry) {
  registry.component<NoInternetDialog>("NoInternetDialog")
      .field("landscape", &NoInternetDialog::landscape)
      .field("portrait", &NoInternetDialog::portrait)
      .op("retry", &NoInternetDialog::retry)
      .op("quite", &NoInternetDialog::quite);
  registry.component<ATTDialog>("ATTDialog")
      .field("portrait", &ATTDialog::portrait)
      .field("landscape", &ATTDialog::landscape)
      .op("OKClicked", &ATTDialog::OKClicked);
  registry.component<CustomATT>("CustomATT")
      .field("portait", &CustomATT::portait)
      .field("landscape", &CustomATT::landscape);
  registry.component<RateUsOrientationManager>("RateUsOrientationManager")
      .field("LandscapeDialog", &RateUsOrientationManager::LandscapeDialog)
      .field("PortraitDialog", &RateUsOrientationManager::PortraitDialog);
}

}  // namespace ads
