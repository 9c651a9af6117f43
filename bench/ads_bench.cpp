// What the ad layer adds to a frame: an empty scene's frame on its own, with the persistent ad
// layer idle (networks started, an interstitial and an app-open ad held), and with a full-screen
// ad on screen. And `pawprint ads report` over a queue of 100,000 ad events.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "app/ads_report.h"
#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"
#include "platform/analytics.h"
#include "platform/full_screen_ad.h"
#include "platform/platform_settings.h"

namespace {

namespace fs = std::filesystem;

// A non-empty PAWPRINT_SCENES wins. Otherwise the folder comes from the path this source was
// compiled under: bench/ads_bench.cpp goes up two levels to the repository root, then into scenes.
// If the compiler was given a relative path, the result depends on the working directory.
std::string sourceScenes() {
  if (const char* set = std::getenv("PAWPRINT_SCENES"); set && *set) return set;
  return (fs::path(__FILE__).parent_path().parent_path() / "scenes").string();
}

// The game's scenes, with the start-up scene leaving for an empty scene instead of the menu.
std::string adLayerScenes() {
  // Built on the first call and kept for the process, so the three runs of the benchmark share one
  // copy.
  static const std::string folder = [] {
    const fs::path to = fs::temp_directory_path() / "pawprint-ads-bench-scenes";
    // A plain recursive copy fails on files that already exist, so what an earlier run left has to
    // go first.
    fs::remove_all(to);
    fs::copy(sourceScenes(), to, fs::copy_options::recursive);
    std::ifstream in(to / "Splash.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string splash = text.str();
    const std::string menu = "\"MainMenuSceneName\": \"MainMenu\"";
    // The key and value must stand in Splash.json exactly so, with one space after the colon; if
    // they are not found, replace throws std::out_of_range.
    splash.replace(splash.find(menu), menu.size(), "\"MainMenuSceneName\": \"Empty\"");
    // The whole text is in memory before this truncates the file, and the temporary stream closes
    // at the end of the statement, so the file is complete when the game loads it.
    std::ofstream(to / "Splash.json") << splash;
    std::ofstream(to / "Empty.json") << R"({"objects": [{"name": "Nothing"}]})";
    return to.string();
  }();
  return folder;
}

// Game time moves by 1/60 s per call however long the frame really takes: 180 calls are 3 s of
// game time.
void step(engine::VirtualClock& clock, engine::Engine& engine) {
  clock.advance(1.0 / 60);
  engine.step();
}

// The order matters: the benchmark's arguments 0, 1 and 2 are cast straight to these values.
enum class Layer { None, Idle, AdOnScreen };

void BM_EmptySceneFrame(benchmark::State& state) {
  const auto layer = static_cast<Layer>(state.range(0));
  ::setenv("PAWPRINT_APPLOVIN_SDK_KEY", "bench-key", 1);
  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = adLayerScenes();
  // Without the ad layer the run starts in the empty scene and never passes through Splash; the
  // other two reach the same scene by way of it.
  settings.firstScene = layer == Layer::None ? "Empty" : "Splash";
  app::Game game(settings, &clock);
  engine::Engine& engine = game.engine();
  engine.input().screenSize = {1280, 720};
  auto& platform = engine.system<platform::PlatformSettings>();
  platform.set("ad.duration", "600");
  if (!game.boot()) {
    state.SkipWithError("the scenes do not load");
    return;
  }
  auto& screen = engine.system<platform::FullScreenAdScreen>();
  // Past the start-up: the start-up ad shown and closed, the next loads answered.
  for (int i = 0; i < 180; ++i) step(clock, engine);
  screen.close();
  for (int i = 0; i < 120; ++i) step(clock, engine);
  // Guards the comparison: all three cases must measure the same empty scene, not a start-up still
  // in progress.
  if (layer != Layer::None && engine.activeScene()->name != "Empty") {
    state.SkipWithError("the start-up did not leave the start scene");
    return;
  }
  auto present = [&] {
    platform::FullScreenAdScreen::Presentation ad;
    ad.network = "AppLovin MAX";
    ad.format = "Interstitial";
    ad.placement = "Gameplay";
    screen.present(std::move(ad));
  };
  if (layer == Layer::AdOnScreen) present();
  for (auto _ : state) {
    step(clock, engine);
    // Long runs can outlast the ad. A new one is then put up with the timer paused, so presenting
    // is not counted as frame cost.
    if (layer == Layer::AdOnScreen && !screen.busy()) {
      state.PauseTiming();
      present();
      state.ResumeTiming();
    }
  }
  state.SetLabel(layer == Layer::None   ? "no ad layer"
                 : layer == Layer::Idle ? "ad layer idle"
                                        : "a full-screen ad on screen");
  ::unsetenv("PAWPRINT_APPLOVIN_SDK_KEY");
}
BENCHMARK(BM_EmptySceneFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A queue as a long session leaves it: loads, shows and paid events of both networks, with the
// game's other events among them.
std::string queueOf(int events) {
  // The static is filled once, so the first call's count decides the queue's size and a later call
  // with another count gets the same file. The game is destroyed on leaving the lambda, before the
  // caller opens the database.
  static const std::string folder = [events] {
    const fs::path profile = fs::temp_directory_path() / "pawprint-ads-bench-profile";
    fs::remove_all(profile);
    fs::create_directories(profile);
    engine::VirtualClock clock;
    app::GameSettings settings;
    settings.scenesFolder = sourceScenes();
    settings.dataFolder = profile.string();
    app::Game game(settings, &clock);
    auto& analytics = game.engine().system<platform::AnalyticsService>();
    const char* names[] = {"AdRequest", "AdLoaded",     "AdImpression",         "AdPaid",
                           "AdClick",   "AdLoadFailed", "MainMenu_PlayBtnClick"};
    const char* placements[] = {"MainMenu", "Gameplay", "OnResume"};
    for (int i = 0; i < events; ++i) {
      // Every seventh event is the button click, which carries no parameters. Event 4, for
      // example, is an AdClick at Gameplay from Admob with OpenAd; since multiples of 4 are even,
      // OpenAd never pairs with Max.
      const std::string name = names[i % 7];
      std::vector<platform::Parameter> parameters;
      if (name != "MainMenu_PlayBtnClick")
        parameters = {{"Placeholder", std::string(placements[i % 3])},
                      {"LevelNo", int64_t{-1}},
                      {"AdSource", std::string("AppLovin")},
                      {"AdPlatform", std::string(i % 2 ? "Max" : "Admob")},
                      {"AdUnitName", std::string("unit")},
                      {"Currency", std::string("USD")},
                      {"Revenue", 0.002},
                      {"LevelNo", int64_t{-1}},
                      {"LevelType", std::string("Default")},
                      {"AdFormat", std::string(i % 4 ? "Interestitial" : "OpenAd")}};
      analytics.logEvent(name, std::move(parameters));
      // Frames end after events 999, 1999 and so on, which splits the events into batches of
      // 1,000.
      if (i % 1000 == 999) analytics.endFrame();
    }
    // Covers the remainder when the count is no multiple of 1,000: with 2,500 events, the last
    // 500.
    analytics.endFrame();
    return (profile / "analytics.db").string();
  }();
  return folder;
}

void BM_AdsReport(benchmark::State& state) {
  // Made before the loop, so filling the queue is not timed.
  const std::string queue = queueOf(100000);
  for (auto _ : state) {
    // A new builder each time keeps one iteration's totals out of the next.
    app::AdReportBuilder builder;
    std::string error;
    if (!app::readAnalyticsQueue(queue, builder, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Printing goes to memory, which leaves the terminal's speed out of the measurement.
    std::ostringstream out;
    app::printAdReport(builder.finish(), false, out);
    benchmark::DoNotOptimize(out.str());
  }
  state.SetLabel("100,000 queued events");
}
BENCHMARK(BM_AdsReport)->Unit(benchmark::kMillisecond);

}  // namespace
