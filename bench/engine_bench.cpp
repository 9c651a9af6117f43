// Frame cost, routine cost, lookups and scene loading of the engine, with scaling series: the
// cost per object or routine must stay flat (within 2x) from the smallest size to the largest.
//
// Goals: a frame costs at most 3x per object what a plain vector of objects with one virtual
// update does (BM_PlainVirtualLoop, the same sizes); 50,000 objects with a routine each are made
// and destroyed in 50 ms; 300,000 waiting routines cost a frame at most 3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"
#include "engine/view/camera.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  float speed = 90;
  void onFrame() override { angle += speed * engine().time().deltaTime; }
};

struct Waiter : engine::Component {
  engine::Routine Wait() { co_await engine::wait(1e9); }
  engine::Routine EveryFrame() {
    for (;;) co_await engine::nextFrame();
  }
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

// The scaling series.
void objectCounts(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 5000, 20000, 100000}) b->Arg(n);
}
void routineCounts(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000, 300000}) b->Arg(n);
}

// An engine with N objects, each with a Spinner, past their first frame.
void addSpinners(BenchEngine& b, int n) {
  for (int i = 0; i < n; ++i) b.engine->createObject("Spinner")->addComponent<Spinner>();
  b.frame();
}

// A hundred objects that host routines, past their first frame.
std::vector<Waiter*> addHosts(BenchEngine& b) {
  std::vector<Waiter*> hosts;
  for (int i = 0; i < 100; ++i)
    hosts.push_back(b.engine->createObject("Host")->addComponent<Waiter>());
  b.frame();
  return hosts;
}

// Seconds per item, shown as e.g. "4.1n" (nanoseconds).
benchmark::Counter perItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------- the plain-loop baseline

// What a frame of N objects with a per-frame update costs at the least: one virtual call per
// object, each object on the heap, the frame time read from one place.
struct PlainUpdatable {
  virtual ~PlainUpdatable() = default;
  virtual void update(const engine::Time& time) = 0;
};
struct PlainSpinner : PlainUpdatable {
  float angle = 0;
  float speed = 90;
  void update(const engine::Time& time) override { angle += speed * time.deltaTime; }
};
// A second kind, so that the compiler cannot turn the call into a test for one known type: the
// loop makes a real virtual call, as the engine does.
struct PlainIdler : PlainUpdatable {
  int frames = 0;
  void update(const engine::Time&) override { ++frames; }
};

struct PlainLoop {
  engine::Time time;
  std::vector<std::unique_ptr<PlainUpdatable>> objects;
  explicit PlainLoop(int n) {
    time.deltaTime = 1.0f / 60.0f;
    objects.reserve(n);
    for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<PlainSpinner>());
    idler = std::make_unique<PlainIdler>();
  }
  std::unique_ptr<PlainUpdatable> idler;
  void frame() {
    for (auto& object : objects) object->update(time);
  }
  // Median seconds per object of a frame.
  double secondsPerObject() {
    std::vector<double> samples;
    for (int i = 0; i < 41; ++i) {
      const auto start = std::chrono::steady_clock::now();
      frame();
      samples.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2] / static_cast<double>(objects.size());
  }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PlainLoop loop(n);
  for (auto _ : state) {
    loop.frame();
    benchmark::ClobberMemory();
  }
  state.counters["per_object"] = perItem(n);
}
BENCHMARK(BM_PlainVirtualLoop)->Apply(objectCounts)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- object frames

// A frame of N objects, each with one per-frame component; "vs_plain" is the cost per object over
// the plain loop's, measured in the same run.
void BM_ObjectFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchEngine b;
  addSpinners(b, n);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) b.frame();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perObject =
      seconds / static_cast<double>(state.iterations()) / static_cast<double>(n);
  PlainLoop plain(n);
  state.counters["per_object"] = perItem(n);
  state.counters["vs_plain"] = perObject / plain.secondsPerObject();
  state.SetLabel("target vs_plain <= 3");
}
BENCHMARK(BM_ObjectFrame)->Apply(objectCounts)->Unit(benchmark::kMicrosecond);

void BM_FrameWith5000ActiveObjects(benchmark::State& state) {
  BenchEngine b;
  addSpinners(b, 5000);
  for (auto _ : state) b.frame();
  state.SetLabel("target <= 0.5 ms");
}
BENCHMARK(BM_FrameWith5000ActiveObjects)->Unit(benchmark::kMillisecond);

// Makes N objects, each with a component running one routine, and destroys them all at the end
// of a frame.
void BM_CreateDestroyObjectsWithARoutine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchEngine b;
  std::vector<engine::GameObject*> made(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      made[i] = b.engine->createObject("Waiting");
      auto* waiter = made[i]->addComponent<Waiter>();
      waiter->startRoutine(waiter->Wait());
    }
    for (engine::GameObject* object : made) b.engine->destroy(object);
    b.frame();
  }
  if (b.engine->routines().count() != 0) state.SkipWithError("routines outlived their objects");
  state.counters["per_object"] = perItem(n);
  state.SetLabel("target 50000 <= 50 ms");
}
void createCounts(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 5000, 20000, 50000, 100000}) b->Arg(n);
}
BENCHMARK(BM_CreateDestroyObjectsWithARoutine)->Apply(createCounts)->Unit(benchmark::kMillisecond);

// The memory alone: N blocks of what one such object, its component, routine and lists take
// (about 640 bytes), each written once, then freed. Past the caches' size this grows per object
// as the engine's does.
void BM_PlainCreateDestroy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  struct Block {
    char bytes[640];
  };
  std::vector<std::unique_ptr<Block>> blocks(n);
  for (auto _ : state) {
    for (auto& block : blocks) {
      block = std::make_unique<Block>();
      benchmark::DoNotOptimize(block->bytes);
    }
    for (auto& block : blocks) block.reset();
  }
  state.counters["per_object"] = perItem(n);
}
BENCHMARK(BM_PlainCreateDestroy)->Apply(createCounts)->Unit(benchmark::kMillisecond);

// Deactivating and reactivating a tenth of N objects every frame.
void BM_ToggleObjects(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchEngine b;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < n; ++i) {
    objects.push_back(b.engine->createObject("Spinner"));
    objects.back()->addComponent<Spinner>();
  }
  b.frame();
  for (auto _ : state) {
    for (int i = 0; i < n; i += 10) objects[i]->setActive(false);
    b.frame();
    for (int i = 0; i < n; i += 10) objects[i]->setActive(true);
    b.frame();
  }
  state.counters["per_object"] = perItem(n);
}
BENCHMARK(BM_ToggleObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- routines

// A frame while N routines wait on long timers.
void BM_WaitingRoutines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchEngine b;
  std::vector<Waiter*> hosts;
  for (int i = 0; i < 100; ++i)
    hosts.push_back(b.engine->createObject("Host")->addComponent<Waiter>());
  b.frame();
  for (int i = 0; i < n; ++i)
    hosts[i % hosts.size()]->startRoutine(hosts[i % hosts.size()]->Wait());
  b.frame();
  for (auto _ : state) b.frame();
  state.counters["per_routine"] = perItem(n);
  state.SetLabel("target 300000 <= 3 ms");
}
BENCHMARK(BM_WaitingRoutines)->Apply(routineCounts)->Unit(benchmark::kMillisecond);

void BM_FrameWith10000WaitingRoutines(benchmark::State& state) {
  BenchEngine b;
  auto* host = b.engine->createObject("Host")->addComponent<Waiter>();
  b.frame();
  for (int i = 0; i < 10000; ++i) host->startRoutine(host->Wait());
  for (auto _ : state) b.frame();
  state.SetLabel("target <= 1 ms");
}
BENCHMARK(BM_FrameWith10000WaitingRoutines)->Unit(benchmark::kMillisecond);

// A frame in which each of N routines resumes once (a loop on nextFrame).
void BM_RoutinesResumedEveryFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchEngine b;
  std::vector<Waiter*> hosts = addHosts(b);
  for (int i = 0; i < n; ++i)
    hosts[i % hosts.size()]->startRoutine(hosts[i % hosts.size()]->EveryFrame());
  b.frame();
  for (auto _ : state) b.frame();
  state.counters["per_routine"] = perItem(n);
}
BENCHMARK(BM_RoutinesResumedEveryFrame)->Apply(routineCounts)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- lookups

// The main camera and the first component of a type, among N objects (the camera made last).
void BM_MainCamera(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchEngine b;
  addSpinners(b, n);
  engine::GameObject* view = b.engine->createObject("View");
  view->tag = "MainCamera";
  view->addComponent<engine::Camera>();
  b.frame();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Camera::main(*b.engine));
}
BENCHMARK(BM_MainCamera)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FindFirstByType(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchEngine b;
  addSpinners(b, n);
  b.engine->createObject("Host")->addComponent<Waiter>();
  b.frame();
  for (auto _ : state) benchmark::DoNotOptimize(b.engine->findFirst<Waiter>());
}
BENCHMARK(BM_FindFirstByType)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- scene loading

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
