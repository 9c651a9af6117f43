// The shadow map is kept between frames while nothing in it changed, and while only some casters
// move, only those are drawn again over the still ones' own map. A renderer that drew the scene
// before a change must show what a fresh one shows after it.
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

class ShadowMapTest : public ::testing::Test {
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
  // A fixture scene, one frame in.
  struct Scene {
    engine::VirtualClock clock;
    std::unique_ptr<engine::Engine> engine;
    explicit Scene(const char* name = "Shade") {
      engine::EngineOptions options;
      options.scenesFolder = fixtureScenes();
      options.clock = &clock;
      engine = std::make_unique<engine::Engine>(options);
      engine->loadSceneNow(name);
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
  // What a renderer that never drew before shows of the scene as it is.
  Image fresh(engine::Engine& engine) {
    auto made = renderer();
    return made ? draw(*made, engine) : Image{};
  }
  VirtualDisplay display_;
  std::unique_ptr<Window> window_;
};

class KeptShadowMap : public ShadowMapTest, public ::testing::WithParamInterface<Change> {};

TEST_P(KeptShadowMap, ShowsTheSceneAsItIsNow) {
  Scene scene;
  auto kept = renderer();
  ASSERT_TRUE(kept);
  const Image before = draw(*kept, *scene.engine);
  draw(*kept, *scene.engine);  // nothing changed: the map stays
  GetParam().apply(*scene.engine);
  scene.frame();
  const Image after = draw(*kept, *scene.engine);
  const Image expected = fresh(*scene.engine);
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

// The post walks across the pillar's shadow every frame, so it is drawn over a copy of the still
// map each frame; then it rests long enough to join the still map, the pillar (a still caster)
// moves while the post walks again, and the post goes. Every frame shows what a fresh map shows.
using MovingCasters = ShadowMapTest;

TEST_F(MovingCasters, ShowWhatAFreshMapShowsOverAndBesideTheStillOnes) {
  Scene scene("ShadeOfTwo");
  engine::GameObject* post = scene.engine->findByPath("Post");
  engine::GameObject* pillar = scene.engine->findByPath("Pillar");
  ASSERT_TRUE(post && pillar);
  auto kept = renderer();
  ASSERT_TRUE(kept);
  Image last = draw(*kept, *scene.engine);
  struct Step {
    const char* what;
    int frames;
    std::function<void(int frame)> change;
    bool shows;  // the change is seen on screen
  };
  auto walkPost = [&](int) { post->transform().localPosition += engine::Vec3(-0.12f, 0, 0.05f); };
  const Step steps[] = {
      {"the post walks over the pillar's shadow", 4, walkPost, true},
      {"the post rests and joins the still map", 40, [](int) {}, false},
      {"the post walks again", 3, walkPost, true},
      {"the pillar moves once while the post walks", 3,
       [&](int frame) {
         walkPost(frame);
         if (frame == 0) pillar->transform().localPosition = engine::Vec3(-1.5f, 1.5f, 1.0f);
       },
       true},
      {"the post goes", 1, [&](int) { post->setActive(false); }, true},
      {"the pillar rests after the post went", 2, [](int) {}, false},
  };
  for (const Step& step : steps) {
    for (int frame = 0; frame < step.frames; ++frame) {
      step.change(frame);
      scene.frame();
      const Image now = draw(*kept, *scene.engine);
      const bool checked = frame < 3 || frame == step.frames - 1;
      if (checked) {
        EXPECT_EQ(shareDifferent(now, fresh(*scene.engine), 1), 0.0) << step.what;
      }
      if (step.shows) {
        EXPECT_GT(shareDifferent(now, last, 1), 0.001) << step.what << " shows";
      }
      last = now;
    }
  }
}

}  // namespace
}  // namespace render::testing
