#pragma once
// A game engine (every game type registered) on a virtual clock over a scenes folder written
// by the test, so a menu runs with exactly the objects a test needs.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/game_types.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"

namespace progress::testing {

class MenuEngine {
 public:
  // scenes: name -> JSON text of scenes/NAME.json
  explicit MenuEngine(const std::map<std::string, std::string>& scenes = {}, uint64_t seed = 1) {
    static int made = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("pawprint-menus-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "templates");
    for (const auto& [name, text] : scenes) std::ofstream(folder_ / (name + ".json")) << text;
    app::registerGameTypes();
    engine::Log::instance().clear();
    engine::EngineOptions options;
    options.scenesFolder = folder_.string();
    options.clock = &clock_;
    options.seed = seed;
    engine_ = std::make_unique<engine::Engine>(options);
  }
  ~MenuEngine() {
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }

  engine::Engine& operator*() { return *engine_; }
  engine::Engine* operator->() { return engine_.get(); }
  engine::KeyValueStore& store() { return engine_->store(); }

  void frame() {
    clock_.advance(1.0 / 60.0);
    engine_->step();
  }
  // Runs frames until `seconds` of game time have passed.
  void play(double seconds) {
    const double until = engine_->time().time + seconds - 1e-6;
    while (engine_->time().time < until) frame();
  }
  template <class T>
  T& at(const std::string& path) {
    engine::GameObject* object = engine_->findByPath(path);
    if (!object) throw std::runtime_error("no object at " + path);
    T* component = object->getComponent<T>();
    if (!component) throw std::runtime_error("no such component on " + path);
    return *component;
  }

 private:
  std::filesystem::path folder_;
  engine::VirtualClock clock_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace progress::testing
