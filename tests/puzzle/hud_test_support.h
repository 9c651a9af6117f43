#pragma once
// An engine with every game type registered on a virtual clock, over either the shipped scenes
// (the real Animal Jam scene) or a folder of scenes written by the test.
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
#include "engine/object/game_object.h"

namespace puzzle::testing {

class HudEngine {
 public:
  // The shipped scenes folder.
  HudEngine() { make(PAWPRINT_SOURCE_DIR "/scenes"); }
  // scenes: name -> JSON text of scenes/NAME.json
  explicit HudEngine(const std::map<std::string, std::string>& scenes) {
    static int made = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("pawprint-hud-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "templates");
    for (const auto& [name, text] : scenes) std::ofstream(folder_ / (name + ".json")) << text;
    make(folder_.string());
  }
  ~HudEngine() {
    engine_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  engine::Engine& operator*() { return *engine_; }
  engine::Engine* operator->() { return engine_.get(); }
  engine::VirtualClock& clock() { return clock_; }

  void frame() {
    clock_.advance(1.0 / 60.0);
    engine_->step();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames until `seconds` of real time have passed.
  void playReal(double seconds) {
    const double until = engine_->time().unscaledTime + seconds - 1e-6;
    while (engine_->time().unscaledTime < until) frame();
  }
  // Frames until `seconds` of game time have passed (the time scale must not be 0).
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

 private:
  void make(const std::string& folder) {
    app::registerGameTypes();
    engine::Log::instance().clear();
    engine::EngineOptions options;
    options.scenesFolder = folder;
    options.clock = &clock_;
    engine_ = std::make_unique<engine::Engine>(options);
  }

  std::filesystem::path folder_;
  engine::VirtualClock clock_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace puzzle::testing
