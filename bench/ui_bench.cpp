// The UI's per-frame costs: the event system hit-tests the pointer at least once a frame, and
// the tween system advances every playing tween. A busy menu (about 300 graphics) or a
// celebration (hundreds of tweens) must stay far inside a 16 ms frame; target: under 0.1 ms
// per hit test and under 0.2 ms per frame for 500 tweens. Laying out a label grows with its
// length: 10,000 characters in a narrow box take ten times what 1,000 do (target: under 0.5 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

namespace {

using namespace engine;

GameObject* box(Engine& engine, GameObject& parent, const std::string& name, Vec2 position,
                Vec2 size) {
  GameObject* object = engine.createObject(name, &parent.transform());
  auto* rect = object->addComponent<ui::RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  object->addComponent<ui::Image>();
  return object;
}

void BM_HitTestBusyMenu(benchmark::State& state) {
  VirtualClock clock;
  EngineOptions options;
  options.clock = &clock;
  options.scenesFolder = "/nonexistent";
  Engine engine(options);
  GameObject* canvas = engine.createObject("Canvas");
  canvas->addComponent<ui::Canvas>();
  // 20 panels of 15 cards; the pointer lands on the first panel, so most are tried and missed.
  for (int p = 0; p < 20; ++p) {
    GameObject* panel =
        box(engine, *canvas, "Panel" + std::to_string(p), Vec2(-800 + 80 * p, 0), Vec2(70, 900));
    for (int c = 0; c < 14; ++c)
      box(engine, *panel, "Card" + std::to_string(c), Vec2(0, -420 + 60 * c), Vec2(60, 50));
  }
  ui::EventSystem& events = engine.system<ui::EventSystem>();
  const Vec2 point(160, 540);
  for (auto _ : state) benchmark::DoNotOptimize(events.raycast(point));
}
BENCHMARK(BM_HitTestBusyMenu)->Unit(benchmark::kMicrosecond);

void BM_Advance500Tweens(benchmark::State& state) {
  VirtualClock clock;
  EngineOptions options;
  options.clock = &clock;
  options.scenesFolder = "/nonexistent";
  Engine engine(options);
  for (int i = 0; i < 500; ++i) {
    GameObject* object = engine.createObject("Coin" + std::to_string(i));
    tween::moveLocal(object->transform(), Vec3(0, 10, 0), 1.0f)
        .setLoops(-1, tween::LoopType::Yoyo)
        .setEase(tween::Ease::InOutSine);
  }
  tween::TweenSystem& tweens = engine.system<tween::TweenSystem>();
  for (auto _ : state) {
    clock.advance(1.0 / 60.0);
    engine.time().time += 1.0 / 60.0;
    tweens.frame();
  }
}
BENCHMARK(BM_Advance500Tweens)->Unit(benchmark::kMicrosecond);

void BM_BreakLongLabel(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<size_t>(state.range(0))) text += "whiskers ";
  const auto advance = [](char32_t, char32_t c) { return c == ' ' ? 9 : 18; };
  for (auto _ : state) {
    auto lines = ui::breakLines(text, 120, 100000, advance);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BreakLongLabel)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
