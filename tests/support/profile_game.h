#pragma once
// A game engine (every game type registered) on a virtual clock over a player's profile folder
// that outlives the engine: restart() ends the run and starts the next on the same profile,
// clock and stand-in settings, as the app does between two launches on a device.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/game_types.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "platform/platform_settings.h"

namespace testsupport {

class ProfileGame {
 public:
  // `withProfile` false: an in-memory store, so the stand-ins keep their files in memory too.
  explicit ProfileGame(bool withProfile = true) {
    static int made = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("pawprint-profile-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "scenes" / "templates");
    std::filesystem::create_directories(folder_ / "profile");
    withProfile_ = withProfile;
    app::registerGameTypes();
    engine::Log::instance().clear();
    start();
  }
  ~ProfileGame() {
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }
  ProfileGame(const ProfileGame&) = delete;
  ProfileGame& operator=(const ProfileGame&) = delete;

  engine::Engine& operator*() { return *engine_; }
  engine::Engine* operator->() { return engine_.get(); }
  engine::VirtualClock& clock() { return clock_; }
  std::filesystem::path profile() const { return folder_ / "profile"; }

  // A stand-in setting for this run and the ones after it.
  void set(const std::string& key, const std::string& value) {
    settings_[key] = value;
    engine_->system<platform::PlatformSettings>().set(key, value);
  }
  void restart() {
    engine_.reset();
    start();
  }
  void frame() {
    clock_.advance(1.0 / 60.0);
    engine_->step();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void playReal(double seconds) {
    const double until = engine_->time().unscaledTime + seconds - 1e-6;
    while (engine_->time().unscaledTime < until) frame();
  }

 private:
  void start() {
    engine::EngineOptions options;
    options.scenesFolder = (folder_ / "scenes").string();
    options.storePath = withProfile_ ? (profile() / "store.db").string() : "";
    options.clock = &clock_;
    engine_ = std::make_unique<engine::Engine>(options);
    for (const auto& [key, value] : settings_)
      engine_->system<platform::PlatformSettings>().set(key, value);
  }

  std::filesystem::path folder_;
  bool withProfile_ = true;
  engine::VirtualClock clock_;
  std::map<std::string, std::string> settings_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
