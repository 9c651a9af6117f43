// Update cost of one game frame on the menus and the story levels, idle and being played (what
// the window front end spends before drawing; it should stay well under 2 ms), and the particle
// simulation.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/graphics/particle_system.h"

namespace {

namespace fs = std::filesystem;

std::string scenesFolder() {
  if (const char* set = std::getenv("PAWPRINT_SCENES"); set && *set) return set;
  return (fs::path(__FILE__).parent_path().parent_path() / "scenes").string();
}

const char* const frameScenes[] = {"MainMenu", "LevelSelection", "HouseMode", "YardMode"};

// Boots `scene` at 1280x720 and runs it past its start-up delays; false when it does not load.
bool bootScene(benchmark::State& state, const std::string& scene, engine::VirtualClock& clock,
               std::unique_ptr<app::Game>& game) {
  app::GameSettings settings;
  settings.scenesFolder = scenesFolder();
  settings.firstScene = scene;
  game = std::make_unique<app::Game>(settings, &clock);
  game->engine().input().screenSize = {1280, 720};
  if (!game->boot()) {
    state.SkipWithError(("scene " + scene + " does not load").c_str());
    return false;
  }
  for (int i = 0; i < 120; ++i) {
    clock.advance(1.0 / 60);
    game->engine().step();
  }
  return true;
}

void BM_GameFrameUpdate(benchmark::State& state) {
  const std::string scene = frameScenes[state.range(0)];
  engine::VirtualClock clock;
  std::unique_ptr<app::Game> game;
  if (!bootScene(state, scene, clock, game)) return;
  for (auto _ : state) {
    clock.advance(1.0 / 60);
    game->engine().step();
  }
  state.SetLabel(scene);
}
BENCHMARK(BM_GameFrameUpdate)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A menu left alone with the pointer resting over it (a hovering mouse: no press), beside the
// same menu with the pointer moving a pixel every frame, which hit-tests the whole UI each frame.
// Goal for the idle frame: at most 10 us.
void BM_MenuFramePointerOver(benchmark::State& state) {
  const std::string scene = frameScenes[state.range(0)];
  const bool moving = state.range(1) != 0;
  engine::VirtualClock clock;
  std::unique_ptr<app::Game> game;
  if (!bootScene(state, scene, clock, game)) return;
  engine::Input& input = game->engine().input();
  engine::Vec2 point(640, 360);
  input.queue({engine::PointerEvent::Type::Drag, point, 0});
  int frame = 0;
  for (auto _ : state) {
    if (moving) {
      point.x = 640.0f + static_cast<float>(++frame % 2);
      input.queue({engine::PointerEvent::Type::Drag, point, 0});
    }
    clock.advance(1.0 / 60);
    game->engine().step();
  }
  state.SetLabel(scene + (moving ? ", pointer moving" : ", pointer still"));
}
BENCHMARK(BM_MenuFramePointerOver)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A story level being played: forward held while the camera turns, so the cat walks in circles
// and the controller, its capsule and the camera's wall casts all work every frame. The goal
// for a story frame with the HUD and triggers too is 0.2 ms.
void BM_StoryFramePlaying(benchmark::State& state) {
  const std::string scene = frameScenes[state.range(0)];
  engine::VirtualClock clock;
  std::unique_ptr<app::Game> game;
  if (!bootScene(state, scene, clock, game)) return;
  engine::Input& input = game->engine().input();
  input.keyEvent("W", true);
  input.setStick(engine::Input::Stick::Look, {0.5f, 0.0f});
  for (auto _ : state) {
    clock.advance(1.0 / 60);
    game->engine().step();
  }
  state.SetLabel(scene);
}
BENCHMARK(BM_StoryFramePlaying)->DenseRange(2, 3)->Unit(benchmark::kMicrosecond);

void BM_ParticleSimulation(benchmark::State& state) {
  engine::VirtualClock clock;
  engine::EngineOptions options;
  options.clock = &clock;
  options.scenesFolder = "";
  engine::Engine engine(options);
  const int systems = static_cast<int>(state.range(0));
  for (int i = 0; i < systems; ++i) {
    auto* effect = engine.createObject("Effect")->addComponent<engine::ParticleSystem>();
    effect->emissionRate = 100;
    effect->startLifetime = 2;
    effect->gravity = 0.5f;
    effect->shape = engine::ParticleShape::Sphere;
  }
  for (int i = 0; i < 180; ++i) {  // the systems fill up to their steady particle count
    clock.advance(1.0 / 60);
    engine.step();
  }
  auto& world = engine.system<engine::ParticleWorld>();
  for (auto _ : state) {
    clock.advance(1.0 / 60);
    engine.step();
  }
  state.counters["particles"] = world.totalParticles();
}
BENCHMARK(BM_ParticleSimulation)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
