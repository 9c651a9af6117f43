// Frame cost, routine cost and scene loading of the engine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  float speed = 90;
  void onFrame() override { angle += speed * engine().time().deltaTime; }
};

struct Waiter : engine::Component {
  engine::Routine Wait() { co_await engine::wait(1e9); }
};

void registerBenchTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry::global().component<Spinner>("BenchSpinner").field("speed", &Spinner::speed);
}

struct BenchEngine {
  engine::VirtualClock clock;
  std::unique_ptr<engine::Engine> engine;
  explicit BenchEngine(const std::string& scenes = "") {
    registerBenchTypes();
    engine::EngineOptions options;
    options.clock = &clock;
    options.scenesFolder = scenes;
    engine = std::make_unique<engine::Engine>(options);
  }
  void frame() {
    clock.advance(1.0 / 60.0);
    engine->step();
  }
};

void BM_FrameWith5000ActiveObjects(benchmark::State& state) {
  BenchEngine b;
  for (int i = 0; i < 5000; ++i) b.engine->createObject("Spinner")->addComponent<Spinner>();
  b.frame();
  for (auto _ : state) b.frame();
  state.SetLabel("target <= 0.5 ms");
}
BENCHMARK(BM_FrameWith5000ActiveObjects)->Unit(benchmark::kMillisecond);

void BM_FrameWith10000WaitingRoutines(benchmark::State& state) {
  BenchEngine b;
  auto* host = b.engine->createObject("Host")->addComponent<Waiter>();
  b.frame();
  for (int i = 0; i < 10000; ++i) host->startRoutine(host->Wait());
  for (auto _ : state) b.frame();
  state.SetLabel("target <= 1 ms");
}
BENCHMARK(BM_FrameWith10000WaitingRoutines)->Unit(benchmark::kMillisecond);

void BM_Load2000ObjectScene(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "pawprint-bench-scenes";
  fs::create_directories(folder);
  nlohmann::json objects = nlohmann::json::array();
  for (int group = 0; group < 200; ++group) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 9; ++i)
      children.push_back({{"name", "Item" + std::to_string(i)},
                          {"position", {i, 0, group}},
                          {"components", {{{"type", "BenchSpinner"}, {"speed", i * 10}}}}});
    objects.push_back({{"name", "Group" + std::to_string(group)},
                       {"rotation", {0, group, 0}},
                       {"children", children}});
  }
  std::ofstream(folder / "Big.json") << nlohmann::json{{"objects", objects}}.dump(1);
  BenchEngine b(folder.string());
  for (auto _ : state) {
    if (!b.engine->loadSceneNow("Big")) state.SkipWithError("scene did not load");
  }
  state.SetLabel("2000 objects; target <= 25 ms");
  fs::remove_all(folder);
}
BENCHMARK(BM_Load2000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
