// Animal Jam costs: a headless frame (update plus physics) on the most crowded board while its
// animals walk, frames during coin rains of 32 to 1000 coins, and `levels verify` over the whole
// database. The frame benchmarks report the median frame as "median_ms" (goal: at most 1 ms each).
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

// A rain of `coins` falls again as soon as the last one is gone. Before it, the same board
// without coins is timed as the baseline; "per_coin_us" is the median frame beyond it per coin in
// the air at the peak, which should stay flat (within 2x) from 32 to 1000 coins.
void BM_PuzzleFrameCoinRain(benchmark::State& state) {
  const int coins = static_cast<int>(state.range(0));
  PuzzleScene scene;
  puzzle::GameController::state().StartStage = false;
  puzzle::GameController::StartLevel(mostCrowdedLevel(*puzzle::GameController::Database()), false);
  puzzle::LevelObjectsSpawner::DisableMovables();
  scene.play(0.2);
  std::vector<double> samples;
  const auto timedFrame = [&] {
    const auto start = Clock::now();
    scene.frame();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  };
  for (int i = 0; i < 600; ++i) timedFrame();
  const double baseline = median(samples);
  samples.clear();
  puzzle::CoinsRain* rain = puzzle::CoinsRain::instance();
  int peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (scene.engine().pools().activeCount(puzzle::CoinsRain::kPool) == 0) rain->RainCoins(coins);
    state.ResumeTiming();
    timedFrame();
    peak = std::max(peak, scene.engine().pools().activeCount(puzzle::CoinsRain::kPool));
  }
  const double frame = median(samples);
  state.counters["median_ms"] = frame;
  state.counters["baseline_ms"] = baseline;
  state.counters["coins"] = peak;
  state.counters["per_coin_us"] = peak > 0 ? (frame - baseline) * 1000.0 / peak : 0.0;
}
// Goals: 125 coins at most 0.3 ms a frame, 500 at most 1.5 ms.
BENCHMARK(BM_PuzzleFrameCoinRain)
    ->Arg(32)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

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
