#pragma once
// A game engine (every game type registered) on a virtual clock, over a scenes folder the test
// writes, or over an existing one. Keys of the file map are paths relative to the scenes folder
// ("assets/x.json", "templates/T.json", "Scene.json"); a bare name is a scene ("MainMenu").
// The store is in memory unless the engine is made WithProfile.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game_types.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"
#include "platform/platform_settings.h"

namespace testsupport {

inline std::string gameScenes() { return std::string(PAWPRINT_SOURCE_DIR) + "/scenes"; }

class GameEngine {
 public:
  explicit GameEngine(const std::map<std::string, std::string>& files = {}, uint64_t seed = 1) {
    static int made = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("pawprint-game-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "templates");
    for (const auto& [key, text] : files) {
      const bool isPath = key.find('/') != std::string::npos || key.ends_with(".json");
      const std::filesystem::path file = folder_ / (isPath ? key : key + ".json");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
    start(folder_.string(), seed);
  }
  // Over an existing scenes folder, which is left untouched: GameEngine(OverFolder{}, folder).
  struct OverFolder {};
  GameEngine(OverFolder, const std::string& folder, uint64_t seed = 1) { start(folder, seed); }
  // With a player's profile folder that outlives the engine: the store and the stand-ins' files
  // live there, and restart() starts the next run on it, as the app's next launch does.
  struct WithProfile {};
  explicit GameEngine(WithProfile) : GameEngine() {
    std::filesystem::create_directories(profile());
    storePath_ = (profile() / "store.db").string();
    restart();
  }
  ~GameEngine() {
    engine_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  GameEngine(const GameEngine&) = delete;
  GameEngine& operator=(const GameEngine&) = delete;

  engine::Engine& operator*() { return *engine_; }
  engine::Engine* operator->() { return engine_.get(); }
  engine::KeyValueStore& store() { return engine_->store(); }
  engine::VirtualClock& clock() { return clock_; }
  std::filesystem::path profile() const { return folder_ / "profile"; }

  // A stand-in setting for this run and the ones after it.
  void set(const std::string& key, const std::string& value) {
    platformSettings_[key] = value;
    engine_->system<platform::PlatformSettings>().set(key, value);
  }
  // Ends this run (every object's callbacks, the store flushed) and starts the next on the same
  // profile, clock and stand-in settings.
  void restart() {
    engine_.reset();
    launch();
  }

  void frame() {
    clock_.advance(1.0 / 60.0);
    engine_->step();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs frames until `seconds` of real time have passed.
  void playReal(double seconds) {
    const double until = engine_->time().unscaledTime + seconds - 1e-6;
    while (engine_->time().unscaledTime < until) frame();
  }
  // Runs frames until `seconds` of game time have passed (the time scale must not be 0).
  void play(double seconds) {
    const double until = engine_->time().time + seconds - 1e-6;
    while (engine_->time().time < until) frame();
  }
  engine::GameObject& object(const std::string& path) {
    engine::GameObject* found = engine_->findByPath(path);
    if (!found) throw std::runtime_error("no object at " + path);
    return *found;
  }
  template <class T>
  T& at(const std::string& path) {
    T* component = object(path).getComponent<T>();
    if (!component) throw std::runtime_error("no such component on " + path);
    return *component;
  }
  bool shown(const std::string& path) { return object(path).activeInHierarchy(); }

 private:
  void start(const std::string& scenes, uint64_t seed) {
    app::registerGameTypes();
    engine::Log::instance().clear();
    scenes_ = scenes;
    seed_ = seed;
    launch();
  }
  void launch() {
    engine::EngineOptions options;
    options.scenesFolder = scenes_;
    options.storePath = storePath_;
    options.clock = &clock_;
    options.seed = seed_;
    engine_ = std::make_unique<engine::Engine>(options);
    for (const auto& [key, value] : platformSettings_)
      engine_->system<platform::PlatformSettings>().set(key, value);
  }

  std::filesystem::path folder_;
  std::string scenes_, storePath_;
  uint64_t seed_ = 1;
  std::map<std::string, std::string> platformSettings_;
  engine::VirtualClock clock_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
