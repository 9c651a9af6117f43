// The ad networks' stand-ins: fills drawn from the run's seed, loads after their latency, shows
// that take the screen and focus and end as their settings say, and MAX without its key.
#include "platform/ad_networks.h"

#include <gtest/gtest.h>

#include "../support/game_engine.h"
#include "platform/full_screen_ad.h"

namespace platform {
namespace {

using testsupport::GameEngine;

// Drives the simulated ad networks through a game engine whose settings fix latency, fill, revenue
// and how a show ends. The MAX tests subscribe a recorder to one ad format, load, let real time
// pass, then show and compare the counts with the state of the shared full-screen ad screen and
// the game's focus. The MobileAds test takes the same path, but its handlers sit on the loaded ad
// instead of on the service. Results arrive as time or frames pass, so each test advances the game
// before it checks.
struct MaxRecorder {
  int loaded = 0, failed = 0, displayed = 0, hidden = 0, paid = 0, rewarded = 0, displayFailed = 0;
  double revenue = 0;
  // The handlers capture this, so the recorder has to stay at its address for as long as the SDK
  // may raise events. Only the given format is counted, which lets one test watch two formats
  // apart.
  explicit MaxRecorder(MaxSdk& max, AdFormat format) {
    auto& e = max.events(format);
    e.loaded.add([this](const std::string&, const MaxSdk::AdInfo&) { ++loaded; });
    e.loadFailed.add([this](const std::string&, const MaxSdk::ErrorInfo&) { ++failed; });
    e.displayed.add([this](const std::string&, const MaxSdk::AdInfo&) { ++displayed; });
    e.hidden.add([this](const std::string&, const MaxSdk::AdInfo&) { ++hidden; });
    e.rewardReceived.add([this](const std::string&, const MaxSdk::AdInfo&) { ++rewarded; });
    e.revenuePaid.add([this](const std::string&, const MaxSdk::AdInfo& info) {
      ++paid;
      // Holds the last payment, not a sum.
      revenue = info.revenue;
    });
    e.displayFailed.add([this](const std::string&, const MaxSdk::ErrorInfo&,
                               const MaxSdk::AdInfo&) { ++displayFailed; });
  }
};

MaxSdk& startedMax(GameEngine& game) {
  auto& max = game->system<MaxSdk>();
  max.setSdkKey("test-key");
  max.initializeSdk();
  game.playReal(0.6);
  return max;
}

TEST(MaxSdk, WithoutAKeyItNeverStartsAndItsLoadsFail) {
  GameEngine game;
  auto& max = game->system<MaxSdk>();
  int started = 0;
  max.sdkInitialized.add([&] { ++started; });
  MaxRecorder inter(max, AdFormat::Interstitial);
  max.initializeSdk();
  max.load(AdFormat::Interstitial, "unit");
  // Long enough for a late start or a late load answer to show up in the counts.
  game.playReal(2);
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(max.isInitialized());
  EXPECT_EQ(inter.failed, 1);
  EXPECT_FALSE(max.isReady(AdFormat::Interstitial, "unit"));
}

TEST(MaxSdk, LoadsAfterTheirLatencyWithTheFillOfTheSeed) {
  GameEngine game;
  // With a latency of 3 the load must be unanswered at 2.9 seconds and answered at 3.1.
  game.set("max.interstitial.latency", "3");
  auto& max = startedMax(game);
  MaxRecorder inter(max, AdFormat::Interstitial);
  max.load(AdFormat::Interstitial, "unit");
  game.playReal(2.9);
  EXPECT_EQ(inter.loaded, 0);
  game.playReal(0.2);
  EXPECT_EQ(inter.loaded, 1);
  EXPECT_TRUE(max.isReady(AdFormat::Interstitial, "unit"));

  // Over many loads the share that fills is the setting's, and the same seed repeats it.
  auto fills = [](uint64_t seed) {
    GameEngine run({}, seed);
    run.set("max.rewarded.fill", "0.6");
    // No latency lets all the loads answer within the two frames played below.
    run.set("max.rewarded.latency", "0");
    auto& sdk = startedMax(run);
    MaxRecorder rewarded(sdk, AdFormat::Rewarded);
    for (int i = 0; i < 1000; ++i) sdk.load(AdFormat::Rewarded, "unit");
    run.frames(2);
    // Each load must answer exactly once, as filled or as failed.
    EXPECT_EQ(rewarded.loaded + rewarded.failed, 1000);
    return rewarded.loaded;
  };
  const int first = fills(7);
  EXPECT_NEAR(first / 1000.0, 0.6, 0.05);
  EXPECT_EQ(fills(7), first);
  // Only totals are compared, so the other seed has to fill a different number of loads, not just
  // different ones.
  EXPECT_NE(fills(8), first);
}

TEST(MaxSdk, AShowTakesTheScreenAndFocusAndEndsAsItsSettingSays) {
  struct Case {
    const char* show;
    int displayed, hidden, rewarded, displayFailed;
    // Seconds from the show to the ad's end; not used when the show fails.
    double closesAfter;
  } cases[] = {
      {"ok", 1, 1, 1, 0, 5},
      {"early-close", 1, 1, 0, 0, 2.5},
      {"fail", 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    GameEngine game;
    game.set("max.rewarded.show", c.show);
    game.set("max.rewarded.revenue", "0.05");
    auto& max = startedMax(game);
    MaxRecorder rewarded(max, AdFormat::Rewarded);
    max.load(AdFormat::Rewarded, "unit");
    game.playReal(0.6);
    ASSERT_TRUE(max.isReady(AdFormat::Rewarded, "unit"));
    auto& screen = game->system<FullScreenAdScreen>();
    max.show(AdFormat::Rewarded, "unit", "Shop");
    game.frames(2);
    // A show uses up the loaded ad even when it fails to display.
    EXPECT_FALSE(max.isReady(AdFormat::Rewarded, "unit"));
    EXPECT_EQ(rewarded.displayFailed, c.displayFailed);
    // A failed show must never hold the screen or the focus, and there is no ad whose closing
    // could be waited for.
    if (c.displayFailed) {
      EXPECT_FALSE(screen.busy());
      EXPECT_TRUE(game->hasFocus());
      continue;
    }
    EXPECT_TRUE(screen.busy());
    // The last part is the placement passed to show.
    EXPECT_EQ(screen.caption(), "AppLovin MAX \xc2\xb7 Rewarded \xc2\xb7 Shop");
    EXPECT_FALSE(game->hasFocus());
    // Revenue is reported once the ad is displayed, while it is still open.
    EXPECT_EQ(rewarded.paid, 1);
    EXPECT_DOUBLE_EQ(rewarded.revenue, 0.05);
    // Checks either side of the closing time: for 5 seconds the ad is still up after 4.8 and gone
    // after 5.1, with the two frames already played on top.
    game.playReal(c.closesAfter - 0.2);
    EXPECT_TRUE(screen.busy());
    game.playReal(0.3);
    EXPECT_FALSE(screen.busy());
    EXPECT_TRUE(game->hasFocus());
    EXPECT_EQ(rewarded.displayed, c.displayed);
    EXPECT_EQ(rewarded.hidden, c.hidden);
    EXPECT_EQ(rewarded.rewarded, c.rewarded);
  }
}

TEST(MaxSdk, ASecondShowWhileAnAdIsOnScreenFailsAndLeavesItThere) {
  GameEngine game;
  auto& max = startedMax(game);
  MaxRecorder inter(max, AdFormat::Interstitial);
  MaxRecorder open(max, AdFormat::AppOpen);
  max.load(AdFormat::Interstitial, "inter");
  max.load(AdFormat::AppOpen, "open");
  game.playReal(0.6);
  max.show(AdFormat::Interstitial, "inter");
  // No frame runs between the two shows, so the first must claim the screen at once or on the same
  // frame for the second to fail.
  max.show(AdFormat::AppOpen, "open");
  game.frames(2);
  EXPECT_EQ(open.displayFailed, 1);
  EXPECT_EQ(inter.displayed, 1);
  EXPECT_NE(game->system<FullScreenAdScreen>().caption().find("Interstitial"), std::string::npos);
}

TEST(MobileAds, EachLoadGivesAnAdWithItsOwnHandlersAndItsValueInMicros) {
  GameEngine game;
  game.set("admob.interstitial.revenue", "1234567");
  game.set("admob.currency", "EUR");
  auto& admob = game->system<MobileAds>();
  // The callback's ad is kept here so that it outlives the callback and can be shown later.
  std::shared_ptr<MobileAds::Ad> held;
  std::optional<MobileAds::AdError> error;
  admob.load(AdFormat::Interstitial, "", [&](auto, auto e) { error = e; });
  admob.load(AdFormat::Interstitial, "unit", [&](auto ad, auto) { held = ad; });
  game.playReal(0.6);
  ASSERT_TRUE(error);  // an empty unit is a bad request
  ASSERT_TRUE(held);
  int opened = 0, closed = 0;
  std::optional<MobileAds::AdValue> paid;
  // Set before show, so that the opening and the payment find their handlers.
  held->opened = [&] { ++opened; };
  held->closed = [&] { ++closed; };
  held->paid = [&](const MobileAds::AdValue& v) { paid = v; };
  EXPECT_TRUE(held->canShow());
  held->show("MainMenu");
  game.frames(2);
  EXPECT_FALSE(held->canShow());  // one show per ad
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(paid);
  // The setting is passed on as micros, millionths of the currency unit: 1234567 is 1.234567 EUR.
  EXPECT_EQ(paid->valueMicros, 1234567);
  EXPECT_EQ(paid->currencyCode, "EUR");
  game->system<FullScreenAdScreen>().close();  // the player's close control
  game.frames(2);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(game->hasFocus());
}

}  // namespace
}  // namespace platform
