// Launch to level: the headless game from boot to the first main-menu frame, and the load of a
// story scene from level selection, with the run's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// The game's scenes: $PAWPRINT_SCENES, else the repository's scenes folder next to bench/.
std::string scenesFolder() {
  if (const char* set = std::getenv("PAWPRINT_SCENES"); set && *set) return set;
  return (fs::path(__FILE__).parent_path().parent_path() / "scenes").string();
}

double peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// A fresh profile folder per run, as the play-script runner gives each script.
struct Profile {
  fs::path folder;
  Profile() {
    folder = fs::temp_directory_path() / ("pawprint-launch-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~Profile() { fs::remove_all(folder); }
};

struct HeadlessGame {
  engine::VirtualClock clock;
  std::unique_ptr<app::Game> game;
  explicit HeadlessGame(const Profile& profile) {
    app::GameSettings settings;
    settings.scenesFolder = scenesFolder();
    settings.dataFolder = profile.folder.string();
    game = std::make_unique<app::Game>(settings, &clock);
  }
  void frame() {
    clock.advance(1.0 / 60.0);
    game->engine().step();
  }
};

void BM_BootToFirstMainMenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Profile profile;
    state.ResumeTiming();
    HeadlessGame run(profile);
    if (!run.game->boot()) {
      state.SkipWithError("the main menu did not load");
      break;
    }
    run.frame();
    benchmark::DoNotOptimize(run.game->engine().activeScene());
    state.PauseTiming();
    run.game.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_BootToFirstMainMenuFrame)->Unit(benchmark::kMillisecond);

// Level selection shown; timed: the story scene's load, up to the frame on which its shared
// session scene "MowlController" (loaded in the background) has joined it.
void BM_LevelSelectionToStoryScene(benchmark::State& state, const char* scene, int mode) {
  Profile profile;
  HeadlessGame run(profile);
  run.game->engine().store().SetInt("ModeSelected", mode);
  for (auto _ : state) {
    state.PauseTiming();
    if (!run.game->boot("LevelSelection")) {
      state.SkipWithError("level selection did not load");
      break;
    }
    run.frame();
    state.ResumeTiming();
    if (!run.game->engine().loadSceneNow(scene)) {
      state.SkipWithError("the story scene did not load");
      break;
    }
    for (int i = 0; i < 10 && !run.game->engine().findScene("MowlController"); ++i) run.frame();
    if (!run.game->engine().findScene("MowlController")) {
      state.SkipWithError("\"MowlController\" did not join the story scene");
      break;
    }
    benchmark::DoNotOptimize(run.game->engine().activeScene());
  }
  state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK_CAPTURE(BM_LevelSelectionToStoryScene, House, "HouseMode", 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelSelectionToStoryScene, Yard, "YardMode", 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
