/*
 * Answers device queries from settings and opens web addresses, either in the log alone or by
 * starting xdg-open. A started launcher is kept in launches_ with its failure callback, and
 * beginFrame polls it each frame until it has ended. With the system browser, true from openURL
 * therefore means that the launcher started, not that a browser was found.
 */
#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  // Any other value, an empty one included, counts as landscape left.
  return ScreenOrientation::LandscapeLeft;
}

bool Device::developmentBuild() const { return settings_.getBool("app.development"); }

namespace {

// Starts the desktop's launcher for `url` with no shell between: the address is one argument
// and nothing in it is interpreted. 0 when it cannot start (with `error` set).
pid_t spawnBrowser(const std::string& url, std::string& error) {
  // Copies, because argv takes pointers to writable characters and a const string gives none.
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (result != 0) {
    error = std::strerror(result);
    return 0;
  }
  return pid;
}

}  // namespace

bool Device::openURL(const std::string& url, std::function<void()> failed) {
  // The scheme must stand at the very start and in lower case, so one written in capitals is
  // refused. The length limit below counts bytes: 2048 passes, 2049 does not.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  const bool plain = url.find_first_of(" \t\r\n\"'<>\\") == std::string::npos;
  auto fail = [&failed] {
    if (failed) failed();
  };
  if (!web || !plain || url.size() > 2048) {
    engine::logError("refused to open \"" + url + "\": only plain http and https addresses open");
    fail();
    return false;
  }
  // Recorded before the outcome is known, so openedUrls also lists addresses that then fail to
  // open, but not the refused ones.
  opened_.push_back(url);
  engine::debugLog("Open URL: " + url);
  if (opener_ == UrlOpener::Log) {
    if (settings_.get("device.openURL") == "fail") {
      engine::logError("cannot open \"" + url + "\": no application handles it");
      fail();
      return false;
    }
    return true;
  }
  std::string error;
  const pid_t pid = spawnBrowser(url, error);
  if (!pid) {
    engine::logError("cannot open \"" + url + "\": xdg-open does not start (" + error + ")");
    fail();
    return false;
  }
  launches_.push_back({pid, url, std::move(failed)});
  return true;
}

void Device::beginFrame() {
  for (size_t i = 0; i < launches_.size();) {
    int status = 0;
    // WNOHANG keeps the frame from waiting; 0 means still running. A negative result, an error, is
    // treated below as a failed launch.
    const pid_t done = waitpid(launches_[i].pid, &status, WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    // Taken out of the list before failed runs, as that callback may call openURL and grow
    // launches_. i stays put because the next entry has slid into its place.
    Launch launch = std::move(launches_[i]);
    launches_.erase(launches_.begin() + static_cast<std::ptrdiff_t>(i));
    const bool opened = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (opened) continue;
    engine::logError("cannot open \"" + launch.url + "\": xdg-open found no browser for it");
    if (launch.failed) launch.failed();
  }
}

// A launcher still running when the game ends is left to finish; it is not waited for.
Device::~Device() = default;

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
