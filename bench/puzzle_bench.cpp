// Animal Jam costs: a headless frame (update plus physics) on the most crowded board while its
// animals walk, frames during coin rains of 32 to 1000 coins, the level solver on a board of 48
// animals (goal: an answer, solution or limit, within 2 s and 256 MB), making the 200 shipped
// levels (goal: 30 s) and `levels verify` over all of them (goal: 2 s). The frame benchmarks report
// the median frame as "median_ms" (goal: at most 1 ms each).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/levels_tool.h"
#include "engine/core/clock.h"
#include "engine/scene/object_pools.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/coins.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/level/in_order.h"
#include "puzzle/level/level_checks.h"
#include "puzzle/level/level_generator.h"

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

// Two pinwheels that each need a move aside, beside eight columns of five pigs that peel off from
// either end: 48 animals whose shortest solution is not found before the search's limit, as the
// exits of the free pigs can come in any of billions of orders.
puzzle::Level crowdedBoard(const puzzle::LevelDatabase& kinds) {
  puzzle::Level level;
  level.size = {18, 10};
  const puzzle::MovableObject* pig = kinds.GetMovableObject(0);
  const puzzle::Obstacle* tree = kinds.GetObstacle(0);
  for (const puzzle::Int2 o : {puzzle::Int2{0, 0}, puzzle::Int2{5, 2}}) {
    for (const puzzle::Int2 t : {puzzle::Int2{3, 0}, {0, 1}, {4, 4}, {1, 5}})
      level.obstacles.push_back({tree, {t.x + o.x, t.y + o.y}, 0});
    level.movableObjects.push_back({pig, {2 + o.x, 1 + o.y}, 90});
    level.movableObjects.push_back({pig, {3 + o.x, 1 + o.y}, 0});
    level.movableObjects.push_back({pig, {1 + o.x, 3 + o.y}, 0});
    level.movableObjects.push_back({pig, {3 + o.x, 4 + o.y}, 90});
  }
  for (int x = 10; x < 18; ++x)
    for (int k = 0; k < 5; ++k) level.movableObjects.push_back({pig, {x, 2 * k}, 0});
  return level;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A line "NAME: N kB" of /proc/self/status, in megabytes; -1 when it cannot be read.
double statusMegabytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  return -1;
}

// The peak resident memory a call adds to the process: freed memory is handed back first, the
// process's peak is set back to what it holds now, and the call's peak is read against that.
// -1 when the system does not tell.
template <class Call>
double addedPeakMegabytes(Call&& call) {
  malloc_trim(0);
  const double before = statusMegabytes("VmRSS");
  const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
  call();
  const double peak = statusMegabytes("VmHWM");
  return reset && before >= 0 && peak >= 0 ? peak - before : -1;
}

// "solver_peak_MB" is the solver's own: what its run adds to the process at its peak (the
// process's peak, "peak_process_MB", also holds what benchmarks before it left behind).
void BM_PuzzleSolver48Animals(benchmark::State& state) {
  puzzle::LevelDatabase kinds;
  puzzle::addGeneratorKinds(kinds);
  const puzzle::Level level = crowdedBoard(kinds);
  puzzle::SearchResult last;
  double solverPeak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
    const double added = addedPeakMegabytes([&] { last = puzzle::BoardModel(level).solve(); });
    benchmark::DoNotOptimize(last.generated);
    solverPeak = std::max(solverPeak, added);
  }
  state.counters["animals"] = static_cast<double>(level.movableObjects.size());
  state.counters["limit_reached"] = last.outcome == puzzle::SearchOutcome::LimitReached;
  state.counters["states"] = static_cast<double>(last.generated);
  state.counters["table_MB"] = static_cast<double>(last.tableBytes) / (1024.0 * 1024.0);
  state.counters["table_peak_MB"] = static_cast<double>(last.peakBytes) / (1024.0 * 1024.0);
  state.counters["solver_peak_MB"] = solverPeak;
  state.counters["peak_process_MB"] = peakMegabytes();
  state.SetLabel("target <= 2 s, solver_peak_MB <= 256");
}
BENCHMARK(BM_PuzzleSolver48Animals)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PuzzleGenerate200Levels(benchmark::State& state) {
  for (auto _ : state) {
    puzzle::GeneratorSettings settings;
    settings.count = 200;
    settings.seed = 1;
    puzzle::LevelDatabase database;
    std::string error;
    if (!puzzle::generateLevels(settings, database, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(database.levels.data());
  }
  state.counters["threads"] = puzzle::levelThreads(0);
}
BENCHMARK(BM_PuzzleGenerate200Levels)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole `pawprint levels verify`: reading, solving, measuring, the dead-end surveys.
void BM_PuzzleLevelsVerify(benchmark::State& state) {
  app::CommandLine options;
  options.command = "levels";
  options.files = {"verify"};
  options.scenesFolder = PAWPRINT_SOURCE_DIR "/scenes";
  for (auto _ : state) {
    std::ostringstream out, err;
    if (app::runLevelsTool(options, out, err) != 0) {
      state.SkipWithError("verify failed");
      return;
    }
  }
  state.counters["threads"] = puzzle::levelThreads(0);
}
BENCHMARK(BM_PuzzleLevelsVerify)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
