#pragma once
// An engine (every game type registered) on a virtual clock over a scenes folder the test
// writes file by file ("Scene.json", "assets/x.json", "templates/T.json"), or over the game's
// own scenes folder, for the cat and accessory scenes.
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
#include "engine/graphics/material.h"
#include "engine/store/key_value_store.h"

namespace progress::testing {

inline std::string gameScenes() { return std::string(PAWPRINT_SOURCE_DIR) + "/scenes"; }

class CatEngine {
 public:
  // files: path relative to the scenes folder -> text.
  explicit CatEngine(const std::map<std::string, std::string>& files) {
    static int made = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("pawprint-cats-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "templates");
    for (const auto& [path, text] : files) {
      std::filesystem::create_directories((folder_ / path).parent_path());
      std::ofstream(folder_ / path) << text;
    }
    start(folder_.string());
  }
  // Over an existing scenes folder, which is left untouched.
  struct OverFolder {
    std::string path;
  };
  explicit CatEngine(OverFolder existing) { start(existing.path); }
  ~CatEngine() {
    engine_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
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
  engine::Material* material(const std::string& name) {
    auto* found = engine_->assets().find<engine::Material>(name);
    if (!found) throw std::runtime_error("no material " + name);
    return found;
  }

 private:
  void start(const std::string& scenes) {
    app::registerGameTypes();
    engine::Log::instance().clear();
    engine::EngineOptions options;
    options.scenesFolder = scenes;
    options.clock = &clock_;
    engine_ = std::make_unique<engine::Engine>(options);
  }

  std::filesystem::path folder_;
  engine::VirtualClock clock_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace progress::testing
