// The shadow map is kept between frames while nothing in it changed. A renderer that drew the
// scene before a change must show what a fresh one shows after it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/graphics/light.h"
#include "render/renderer.h"
#include "render/window.h"
#include "screenshot_support.h"

namespace render::testing {
namespace {

struct Change {
  const char* name;
  std::function<void(engine::Engine&)> apply;
};

class KeptShadowMap : public ::testing::TestWithParam<Change> {
 protected:
  void SetUp() override {
    std::string why;
    if (!display_.start(why)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.hidden = true;
    options.vsync = false;
    options.multisamples = 0;
    std::string error;
    window_ = Window::open(options, error);
    if (!window_) GTEST_SKIP() << "no window here (" << why << "; " << error << ")";
  }
  // The Shade fixture, one frame in.
  struct Scene {
    engine::VirtualClock clock;
    std::unique_ptr<engine::Engine> engine;
    Scene() {
      engine::EngineOptions options;
      options.scenesFolder = fixtureScenes();
      options.clock = &clock;
      engine = std::make_unique<engine::Engine>(options);
      engine->loadSceneNow("Shade");
      frame();
    }
    void frame() {
      clock.advance(1.0 / 60.0);
      engine->step();
    }
  };
  Image draw(Renderer& renderer, engine::Engine& engine) {
    renderer.draw(engine, window_->drawableSize());
    return renderer.capture(window_->drawableSize());
  }
  std::unique_ptr<Renderer> renderer() {
    RendererOptions options;
    options.scenesFolder = fixtureScenes();
    std::string error;
    auto made = Renderer::create(options, error);
    EXPECT_TRUE(made) << error;
    return made;
  }
  VirtualDisplay display_;
  std::unique_ptr<Window> window_;
};

TEST_P(KeptShadowMap, ShowsTheSceneAsItIsNow) {
  Scene scene;
  auto kept = renderer();
  ASSERT_TRUE(kept);
  const Image before = draw(*kept, *scene.engine);
  draw(*kept, *scene.engine);  // nothing changed: the map stays
  GetParam().apply(*scene.engine);
  scene.frame();
  const Image after = draw(*kept, *scene.engine);
  auto fresh = renderer();
  ASSERT_TRUE(fresh);
  const Image expected = draw(*fresh, *scene.engine);
  EXPECT_GT(shareDifferent(before, expected, 1), 0.01) << "the change shows";
  EXPECT_EQ(shareDifferent(after, expected, 1), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptShadowMap,
    ::testing::Values(
        Change{"CasterMoved",
               [](engine::Engine& engine) {
                 engine.findByPath("Pillar")->transform().localPosition = engine::Vec3(-3, 1.5f, 2);
               }},
        Change{"CasterTurned",
               [](engine::Engine& engine) {
                 engine.findByPath("Pillar")->transform().setLocalEulerAngles(
                     engine::Vec3(0, 0, 40));
               }},
        Change{"CasterGone",
               [](engine::Engine& engine) { engine.findByPath("Pillar")->setActive(false); }},
        Change{"CameraMoved",
               [](engine::Engine& engine) {
                 engine.findByPath("Main Camera")->transform().localPosition =
                     engine::Vec3(3, 5, -6);
               }},
        Change{"SunTurned",
               [](engine::Engine& engine) {
                 engine.findByPath("Sun")->transform().setLocalEulerAngles(engine::Vec3(50, 20, 0));
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace render::testing
