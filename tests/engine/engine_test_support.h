#pragma once
// Shared pieces of the engine tests: a component that records its callbacks, and an engine on a
// virtual clock over the fixture scenes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene_event.h"

namespace engine::testing {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

enum class Mood { Calm, Playful };

class Recorder : public Component {
 public:
  Mood mood = Mood::Calm;
  std::string label = "?";
  int count = 0;
  SceneEvent onPoke;
  GameObject* buddy = nullptr;
  void note(const std::string& what) { journal().push_back(label + "." + what); }
  void onCreated() override { note("created"); }
  void onActive() override { note("active"); }
  void onFirstFrame() override { note("first"); }
  void onFrame() override {
    if (logFrames) note("frame");
  }
  void onLateFrame() override {
    if (logFrames) note("late");
  }
  void onInactive() override { note("inactive"); }
  void onDestroyed() override { note("destroyed"); }
  void onFocus(bool focus) override { note(focus ? "focus" : "blur"); }
  void Poke() { note("poke"); }
  void Add(int n) {
    count += n;
    note("add" + std::to_string(n));
  }
  void Say(std::string text) { note("say:" + text); }
  void Toggle(bool on) { note(on ? "on" : "off"); }
  static inline bool logFrames = false;
};

// Registers Mood and Recorder once; the registration lives in a .cpp so tests that only use
// them stay clear of the JSON field decoding.
void registerTestTypes();

// A scenes folder made for one test and removed after it. write("Menu", json) writes
// Menu.json; a name with a folder or a .json ending is taken as it is ("assets/a.json").
struct TempScenes {
  std::string folder;
  TempScenes() {
    folder = (std::filesystem::temp_directory_path() / "pawprint-scenes-XXXXXX").string();
    if (!::mkdtemp(folder.data())) folder.clear();
  }
  ~TempScenes() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  TempScenes(const TempScenes&) = delete;
  TempScenes& operator=(const TempScenes&) = delete;
  void write(const std::string& name, const std::string& json) const {
    const bool isPath = name.find('/') != std::string::npos || name.ends_with(".json");
    const std::filesystem::path file =
        std::filesystem::path(folder) / (isPath ? name : name + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }
};

inline std::string fixtureScenes() {
  return std::string(PAWPRINT_SOURCE_DIR) + "/tests/engine/fixtures/scenes";
}

struct TestEngine {
  VirtualClock clock;
  std::unique_ptr<Engine> engine;
  explicit TestEngine(std::string scenes = fixtureScenes()) {
    registerTestTypes();
    EngineOptions options;
    options.scenesFolder = std::move(scenes);
    options.clock = &clock;
    engine = std::make_unique<Engine>(options);
    journal().clear();
  }
  void frame(double seconds = 1.0 / 60.0) {
    clock.advance(seconds);
    engine->step();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  Engine* operator->() { return engine.get(); }
};

}  // namespace engine::testing
