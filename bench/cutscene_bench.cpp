// Update cost of a house frame while a level's opening cutscene plays (the argument: level 1,
// Mia walked along her keys, her animator, the camera track's shots and blend, the ribbon's
// flight and the teddy's ragdoll falling; level 4, Pepper's run through the kitchen; level 7,
// Lily walking in). The goal for the heaviest such frame is 0.3 ms; `max_us` is the heaviest one
// seen, in CPU time of this thread (so a shared machine's preemption does not count).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/timeline/timeline_player.h"

namespace {

namespace fs = std::filesystem;

double threadMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

std::string scenesFolder() {
  if (const char* set = std::getenv("PAWPRINT_SCENES"); set && *set) return set;
  return (fs::path(__FILE__).parent_path().parent_path() / "scenes").string();
}

void BM_HouseFrameWithCutscene(benchmark::State& state) {
  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = scenesFolder();
  settings.firstScene = "HouseMode";
  app::Game game(settings, &clock);
  engine::Engine& engine = game.engine();
  engine.input().screenSize = {1280, 720};
  const int level = static_cast<int>(state.range(0));
  engine.store().SetInt("SelectedLevel", level);
  if (!game.boot()) {
    state.SkipWithError("HouseMode does not load");
    return;
  }
  for (int i = 0; i < 70; ++i) {  // the session starts and the level's cutscene with it
    clock.advance(1.0 / 60);
    engine.step();
  }
  engine::GameObject* cutscene =
      engine.findByPath("Levels/Level" + std::to_string(level) + "/Cutscene");
  auto* director = cutscene ? cutscene->getComponent<engine::timeline::TimelinePlayer>() : nullptr;
  if (!director || !director->isPlaying()) {
    state.SkipWithError("the level's cutscene does not play");
    return;
  }
  double heaviest = 0;
  for (auto _ : state) {
    if (!director->isPlaying()) {
      state.PauseTiming();
      director->Play();  // from the start again (level 1's teddy lying where it fell)
      state.ResumeTiming();
    }
    clock.advance(1.0 / 60);
    const double start = threadMicros();
    engine.step();
    heaviest = std::max(heaviest, threadMicros() - start);
  }
  state.counters["max_us"] = heaviest;
}
BENCHMARK(BM_HouseFrameWithCutscene)
    ->Arg(1)
    ->Arg(4)
    ->Arg(7)
    ->Iterations(390)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
