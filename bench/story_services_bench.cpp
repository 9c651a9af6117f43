// Update cost of a yard frame played as the cat (level 1) and as the girl carrying the picnic
// basket (level 2: both arms solved and both hands posed every frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

std::string scenesFolder() {
  if (const char* set = std::getenv("PAWPRINT_SCENES"); set && *set) return set;
  return (fs::path(__FILE__).parent_path().parent_path() / "scenes").string();
}

void BM_YardFrameUpdate(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = scenesFolder();
  settings.firstScene = "YardMode";
  app::Game game(settings, &clock);
  engine::Engine& engine = game.engine();
  engine.input().screenSize = {1280, 720};
  engine.store().SetInt("SelectedLevel", level);
  if (!game.boot()) {
    state.SkipWithError("YardMode does not load");
    return;
  }
  for (int i = 0; i < 120; ++i) {  // past the session's start
    clock.advance(1.0 / 60);
    engine.step();
  }
  for (auto _ : state) {
    clock.advance(1.0 / 60);
    engine.step();
  }
  state.SetLabel(level == 1 ? "girl gripping the basket" : "cat");
}
BENCHMARK(BM_YardFrameUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
