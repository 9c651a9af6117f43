#include "platform/device.h"

#include "engine/core/log.h"
#include "platform/platform_settings.h"

namespace platform {

Device::Device(engine::Engine& engine)
    : engine_(engine), settings_(engine.system<PlatformSettings>()) {}

NetworkReachability Device::internetReachability() const {
  return settings_.get("network") == "offline" ? NetworkReachability::NotReachable
                                               : NetworkReachability::ReachableViaLocalAreaNetwork;
}

ScreenOrientation Device::orientation() const {
  const std::string value = settings_.get("device.orientation");
  if (value == "portrait") return ScreenOrientation::Portrait;
  if (value == "landscape-right") return ScreenOrientation::LandscapeRight;
  return ScreenOrientation::LandscapeLeft;
}

bool Device::developmentBuild() const { return settings_.getBool("app.development"); }

bool Device::openURL(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  const bool plain = url.find_first_of(" \t\r\n\"'<>\\") == std::string::npos;
  if (!web || !plain || url.size() > 2048) {
    engine::logError("refused to open \"" + url + "\": only plain http and https addresses open");
    return false;
  }
  opened_.push_back(url);
  engine::debugLog("Open URL: " + url);
  return true;
}

void Device::quit() {
  engine::debugLog("Application quit");
  engine_.requestQuit();
}

void QualityControl::create() { created_ = true; }

void QualityControl::start() {
  if (!created_) {
    engine::logError("QualityControl.start called before QualityControl.create");
    return;
  }
  started_ = true;
}

}  // namespace platform
