// Launch to level: the headless game from boot to the first main-menu frame, the load of every
// scene from the main menu, and of a story scene from level selection, with the peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

#ifdef PAWPRINT_BINARY
extern "C" char** environ;

// The whole process: the game binary started, booted to its first main-menu frame by a play
// script, and gone. "returning" keeps the profile of the run before; "first" starts with none (the
// store is made, which the disk's syncs dominate).
void BM_BootProcess(benchmark::State& state, bool returning) {
  Profile profile;
  const std::string script = (profile.folder / "boot.play").string();
  std::ofstream(script) << "boot\n";
  const std::string scenes = scenesFolder();
  const std::string data = (profile.folder / "profile").string();
  for (auto _ : state) {
    state.PauseTiming();
    if (!returning) fs::remove_all(data);
    fs::create_directories(data);
    std::vector<std::string> args{PAWPRINT_BINARY, "play", "--scenes", scenes,
                                  "--data-dir",    data,   script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    state.ResumeTiming();
    pid_t child = 0;
    int status = 0;
    const bool ran = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) == 0 &&
                     waitpid(child, &status, 0) == child;
    state.PauseTiming();
    posix_spawn_file_actions_destroy(&quiet);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not boot");
      break;
    }
    state.ResumeTiming();
  }
  state.SetLabel(returning ? "returning player; target <= 15 ms" : "first launch");
}
BENCHMARK_CAPTURE(BM_BootProcess, Returning, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BootProcess, FirstLaunch, false)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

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
// From the main menu to each scene: the load and the new scene's first frame. "first" is the
// scene's first load of the run (its file read and parsed), "again" a later one.
void BM_MainMenuToScene(benchmark::State& state, const char* scene, bool again) {
  Profile profile;
  std::unique_ptr<HeadlessGame> run;
  for (auto _ : state) {
    state.PauseTiming();
    if (!run || !again) {
      run.reset();
      run = std::make_unique<HeadlessGame>(profile);
    }
    if (!run->game->boot("MainMenu")) {
      state.SkipWithError("the main menu did not load");
      break;
    }
    run->frame();
    if (again && !run->game->engine().loadSceneNow(scene)) {
      state.SkipWithError("the scene did not load");
      break;
    }
    if (again && !run->game->boot("MainMenu")) break;
    state.ResumeTiming();
    if (!run->game->engine().loadSceneNow(scene)) {
      state.SkipWithError("the scene did not load");
      break;
    }
    run->frame();
  }
  state.SetLabel(std::string(scene) + (again ? " again" : " first") +
                 (std::string(scene) == "AccessorySelection" ? "; target <= 10 ms" : ""));
}
BENCHMARK_CAPTURE(BM_MainMenuToScene, AccessorySelection, "AccessorySelection", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, CharacterSelection, "CharacterSelection", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, ModeSelection, "ModeSelection", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, LevelSelection, "LevelSelection", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, Game, "Game", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, MiniGameplay, "MiniGameplay", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, Demo, "Demo", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, AccessorySelectionAgain, "AccessorySelection", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MainMenuToScene, GameAgain, "Game", true)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_LevelSelectionToStoryScene, House, "HouseMode", 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelSelectionToStoryScene, Yard, "YardMode", 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
