// Physics step cost: a board of sliding, bumping boxes, and ray casts over it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/object/component.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace engine::physics;

// Counts what it is told, as a game's handler would look at it.
class ContactCounter : public engine::Component, public ContactHandler {
 public:
  void onContactEnter(const Contact& contact) override { points += contact.points.size(); }
  void onContactStay(const Contact& contact) override { points += contact.points.size(); }
  void onContactExit(const Contact&) override { ++exits; }
  size_t points = 0, exits = 0;
};

struct Board {
  engine::VirtualClock clock;
  std::unique_ptr<engine::Engine> engine;
  explicit Board(int boxes, bool handlers = false) {
    engine::EngineOptions options;
    options.clock = &clock;
    options.scenesFolder = "";
    engine = std::make_unique<engine::Engine>(options);
    auto* floor = engine->createObject("Floor");
    floor->transform().localPosition = engine::Vec3(0, -0.5f, 0);
    floor->addComponent<BoxCollider>()->size = engine::Vec3(80, 1, 80);
    for (int i = 0; i < boxes; ++i) {
      auto* box = engine->createObject("Box");
      box->transform().localPosition = engine::Vec3(static_cast<float>(i % 20) * 1.5f - 15, 0.5f,
                                                    static_cast<float>(i / 20) * 1.5f - 15);
      box->addComponent<BoxCollider>();
      auto* body = box->addComponent<Rigidbody>();
      body->constraints = RigidbodyConstraints::FreezeRotation;
      if (handlers) box->addComponent<ContactCounter>();
      // Neighbours slide toward each other and bump.
      body->setVelocity(engine::Vec3(i % 2 ? 2.0f : -2.0f, 0, (i / 20) % 2 ? 1.0f : -1.0f));
    }
    frame();
  }
  void frame() {
    clock.advance(1.0 / 50.0);
    engine->step();
  }
  // One frame of the sliding boxes; every 25th pushes them on again so nothing falls asleep.
  void slidingFrame() {
    if (bodies.empty()) bodies = engine->findAll<Rigidbody>();
    if (++frames % 25 == 0)
      for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->setVelocity(engine::Vec3(frames % 50 ? 2.0f : -2.0f, 0, i % 2 ? 1.0f : -1.0f));
    frame();
  }
  std::vector<Rigidbody*> bodies;
  int frames = 0;
};

void BM_Step200SlidingBoxes(benchmark::State& state) {
  Board board(200);
  for (auto _ : state) board.slidingFrame();
  state.SetLabel("one fixed step per frame; target <= 2 ms");
}
BENCHMARK(BM_Step200SlidingBoxes)->Unit(benchmark::kMillisecond);

// The same board with a handler on every box: each step's touching pairs (every box on the
// floor, neighbours bumping) are found, compared with the last step's and told to both sides.
void BM_Step200BoxesWithContactHandlers(benchmark::State& state) {
  Board board(200, true);
  for (auto _ : state) board.slidingFrame();
  size_t points = 0;
  for (auto* counter : board.engine->findAll<ContactCounter>()) points += counter->points;
  state.counters["points_per_step"] =
      static_cast<double>(points) / static_cast<double>(std::max<int>(board.frames, 1));
  state.SetLabel("beside BM_Step200SlidingBoxes, which has no handlers");
}
BENCHMARK(BM_Step200BoxesWithContactHandlers)->Unit(benchmark::kMillisecond);

// A furnished room: 2,000 static colliders three levels down the scene tree, 200 boxes asleep
// on the floor, and two boxes that keep sliding. Nothing but the sliding pair moves, so a step
// should cost little more than theirs.
void BM_StepMostlyStaticScene(benchmark::State& state) {
  Board board(0);
  engine::Engine& engine = *board.engine;
  auto* room = engine.createObject("Room");
  room->transform().localPosition = engine::Vec3(0, 0, 40);
  for (int group = 0; group < 40; ++group) {
    auto* shelf = engine.createObject("Shelf");
    shelf->transform().setParent(&room->transform(), false);
    shelf->transform().localPosition = engine::Vec3(static_cast<float>(group) * 4 - 80, 0, 0);
    shelf->transform().setLocalEulerAngles(engine::Vec3(0, static_cast<float>(group) * 9, 0));
    for (int i = 0; i < 50; ++i) {
      auto* prop = engine.createObject("Prop");
      prop->transform().setParent(&shelf->transform(), false);
      prop->transform().localPosition = engine::Vec3(0, 0.5f + static_cast<float>(i) * 1.1f, 0);
      prop->addComponent<BoxCollider>();
    }
  }
  std::vector<Rigidbody*> sliding;
  for (int i = 0; i < 202; ++i) {
    auto* box = engine.createObject("Box");
    box->transform().localPosition = engine::Vec3(static_cast<float>(i % 20) * 3 - 30, 0.5f,
                                                  static_cast<float>(i / 20) * 3 - 30);
    box->addComponent<BoxCollider>();
    auto* body = box->addComponent<Rigidbody>();
    body->constraints = RigidbodyConstraints::FreezeRotation;
    if (i >= 200) sliding.push_back(body);
  }
  for (int i = 0; i < 150; ++i) board.frame();  // the resting boxes fall asleep
  int frames = 0;
  for (auto _ : state) {
    if (frames++ % 25 == 0)
      for (auto* body : sliding) body->setVelocity(engine::Vec3(frames % 50 ? 2.0f : -2.0f, 0, 0));
    board.frame();
  }
  state.SetLabel("2,000 static colliders, 200 bodies asleep, 2 moving");
}
BENCHMARK(BM_StepMostlyStaticScene)->Unit(benchmark::kMicrosecond);

void BM_Raycast200Boxes(benchmark::State& state) {
  Board board(200);
  PhysicsWorld& physics = world(*board.engine);
  RaycastHit hit;
  float x = -15;
  for (auto _ : state) {
    x = x > 15 ? -15 : x + 0.37f;
    benchmark::DoNotOptimize(
        physics.raycast(engine::Vec3(x, 10, -20), engine::Vec3(0, -0.5f, 1), 100, kAllLayers, hit));
  }
  state.SetLabel("includes bringing 200 bodies up to date; target <= 40 us");
}
BENCHMARK(BM_Raycast200Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace
