#pragma once
// Stand-ins for the device services the game asks the platform for: network reachability, the
// screen orientation, keeping the screen awake, opening a web address and quitting the app.
//
// Settings: "network reachable|offline", "device.orientation
// landscape-left|landscape-right|portrait", "app.development false|true" (a development build,
// which may use the ad networks' test mode), "device.openURL ok|fail" (what a logged address
// answers).
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace platform {

class PlatformSettings;

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };
enum class SleepTimeout { SystemSetting, NeverSleep };
// Where an opened web address goes: the log (headless runs and tests), or the system browser
// (the desktop window).
enum class UrlOpener { Log, SystemBrowser };

class Device : public engine::System {
 public:
  explicit Device(engine::Engine& engine);

  NetworkReachability internetReachability() const;
  ScreenOrientation orientation() const;
  bool developmentBuild() const;
  void setSleepTimeout(SleepTimeout timeout) { sleepTimeout_ = timeout; }
  SleepTimeout sleepTimeout() const { return sleepTimeout_; }
  // Hands a web address (http or https) to the browser or the store; anything else is refused
  // with an error line, so no other scheme reaches the system from game data. `failed` runs when
  // the address cannot be opened: at once (refused, no launcher), or on a later frame when the
  // system's launcher reports that it found nothing to open it with. False when refused at once.
  bool openURL(const std::string& url, std::function<void()> failed = {});
  const std::vector<std::string>& openedUrls() const { return opened_; }
  void setUrlOpener(UrlOpener opener) { opener_ = opener; }
  UrlOpener urlOpener() const { return opener_; }
  // System browser launchers not yet ended.
  size_t launching() const { return launches_.size(); }

  // Collects the system browser's launchers that have ended.
  void beginFrame() override;
  ~Device() override;
  // Ends the app at the end of the frame.
  void quit();

 private:
  engine::Engine& engine_;
  PlatformSettings& settings_;
  SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
  std::vector<std::string> opened_;
  UrlOpener opener_ = UrlOpener::Log;
  struct Launch {
    pid_t pid;
    std::string url;
    std::function<void()> failed;
  };
  std::vector<Launch> launches_;
};

// Stand-in for the platform's quality-control library, started by its two static methods.
class QualityControl : public engine::System {
 public:
  explicit QualityControl(engine::Engine&) {}
  void create();
  // Refused (an error line) before create, as the library has nothing to start.
  void start();
  bool created() const { return created_; }
  bool started() const { return started_; }

 private:
  bool created_ = false;
  bool started_ = false;
};

}  // namespace platform
