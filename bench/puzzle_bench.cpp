// Animal Jam costs: a headless frame (update plus physics) on the most crowded board while its
// animals walk, a frame during a 125-coin rain, and `levels verify` over the whole database.
// The frame benchmarks report the median frame as "median_ms" (goal: at most 1 ms each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/scene/object_pools.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/coins.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/level/level_checks.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PuzzleScene {
  engine::VirtualClock clock;
  std::unique_ptr<app::Game> game;
  PuzzleScene() {
    app::GameSettings settings;
    settings.scenesFolder = PAWPRINT_SOURCE_DIR "/scenes";
    settings.firstScene = "Game";
    game = std::make_unique<app::Game>(settings, &clock);
    game->boot();
    frame();
  }
  engine::Engine& engine() { return game->engine(); }
  void frame() {
    clock.advance(1.0 / 60.0);
    engine().step();
  }
  void play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) frame();
  }
};

double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

// The level with the most animals.
int mostCrowdedLevel(const puzzle::LevelDatabase& database) {
  int best = 0;
  size_t most = 0;
  for (const auto& level : database.levels)
    if (level.movableObjects.size() > most) {
      most = level.movableObjects.size();
      best = level.index;
    }
  return best;
}

// Sends every standing animal along its axis, alternating the way, so the board keeps walking.
void keepWalking(int frame) {
  int i = 0;
  for (auto& ref : puzzle::LevelObjectsSpawner::state().movables) {
    puzzle::MovableController* animal = ref.get();
    ++i;
    if (!animal || animal->isMoving || animal->isCollisionMovement) continue;
    const bool across = puzzle::liesAcross(animal->Data->angle);
    const float way = ((frame / 30 + i) % 2) ? 100.0f : -100.0f;
    animal->TryMove(across ? engine::Vec2(way, 0) : engine::Vec2(0, way));
  }
}

void BM_PuzzleFrameCrowdedBoardWalking(benchmark::State& state) {
  PuzzleScene scene;
  const int level = mostCrowdedLevel(*puzzle::GameController::Database());
  puzzle::GameController::state().StartStage = false;
  puzzle::GameController::StartLevel(level, false);
  scene.play(0.2);
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (puzzle::LevelObjectsSpawner::MovablesCount() <
        static_cast<int>(puzzle::LevelController::CurrentLevel()->movableObjects.size()) / 2) {
      puzzle::GameController::state().WinStage = false;
      puzzle::GameController::StartLevel(level, false);  // the board refills
    }
    keepWalking(frame++);
    state.ResumeTiming();
    const auto start = Clock::now();
    scene.frame();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["median_ms"] = median(samples);
  state.counters["animals"] =
      static_cast<double>(puzzle::LevelController::CurrentLevel()->movableObjects.size());
}
BENCHMARK(BM_PuzzleFrameCrowdedBoardWalking)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_PuzzleFrameCoinRain(benchmark::State& state) {
  PuzzleScene scene;
  puzzle::GameController::state().StartStage = false;
  puzzle::GameController::StartLevel(mostCrowdedLevel(*puzzle::GameController::Database()), false);
  puzzle::LevelObjectsSpawner::DisableMovables();
  scene.play(0.2);
  puzzle::CoinsRain* rain = puzzle::CoinsRain::instance();
  std::vector<double> samples;
  int peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (scene.engine().pools().activeCount(puzzle::CoinsRain::kPool) == 0) rain->RainCoins(125);
    state.ResumeTiming();
    const auto start = Clock::now();
    scene.frame();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    peak = std::max(peak, scene.engine().pools().activeCount(puzzle::CoinsRain::kPool));
  }
  state.counters["median_ms"] = median(samples);
  state.counters["coins"] = peak;
}
BENCHMARK(BM_PuzzleFrameCoinRain)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_PuzzleLevelsVerify(benchmark::State& state) {
  puzzle::LevelDatabase database;
  database.source = "puzzle/levels.json";
  if (!database.ensureLoaded(PAWPRINT_SOURCE_DIR "/scenes")) {
    state.SkipWithError("the level database does not load");
    return;
  }
  for (auto _ : state) {
    int sound = 0;
    for (const auto& level : database.levels) sound += puzzle::checkLevel(level).sound();
    benchmark::DoNotOptimize(sound);
  }
  state.counters["levels"] = database.LevelsCount();
}
BENCHMARK(BM_PuzzleLevelsVerify)->Unit(benchmark::kMillisecond);

}  // namespace
