// The remote-configuration stand-in: the library's conversions, defaults, fetch with a cache age
// over runs of the app, activation, and failures that leave the last activated values in force.
#include "platform/remote_config.h"

#include <gtest/gtest.h>

#include "../support/game_engine.h"

namespace platform {
namespace {

// Checks remote configuration from single conversions up to whole fetch cycles across restarts. A
// value moves through separate steps, each answered by a callback: defaults are registered, a
// fetch brings server values, and activation puts them in force. The tests change the server's
// side through game settings and the wall clock, then read the value in force. Most go through the
// fixture's start(), which runs all the steps in order; those that look between the steps call the
// service themselves.
TEST(ConfigValue, ConvertsAsTheLibraryDoes) {
  struct Case {
    const char* text;
    // An empty optional means that the text does not convert to that type.
    std::optional<bool> asBool;
    std::optional<int64_t> asLong;
    std::optional<double> asDouble;
  };
  // A number has to fill the whole text, so a leading space or a trailing letter refuses it. The
  // largest 64-bit integer still converts; one more is refused as an integer but remains a valid
  // double, and 1e999 is too large even for that.
  const Case cases[] = {
      {"true", true, std::nullopt, std::nullopt},
      {"Yes", true, std::nullopt, std::nullopt},
      {"on", true, std::nullopt, std::nullopt},
      {"1", true, 1, 1.0},
      {"0", false, 0, 0.0},
      {"OFF", false, std::nullopt, std::nullopt},
      {"", false, std::nullopt, std::nullopt},
      {"maybe", std::nullopt, std::nullopt, std::nullopt},
      {"60", std::nullopt, 60, 60.0},
      {"-5", std::nullopt, -5, -5.0},
      {"1.5", std::nullopt, std::nullopt, 1.5},
      {" 60", std::nullopt, std::nullopt, std::nullopt},
      {"60s", std::nullopt, std::nullopt, std::nullopt},
      {"9223372036854775807", std::nullopt, INT64_MAX, 9223372036854775807.0},
      {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0},
      {"1e999", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const ConfigValue value{c.text, ValueSource::Remote};
    EXPECT_EQ(value.asBool(), c.asBool) << c.text;
    EXPECT_EQ(value.asLong(), c.asLong) << c.text;
    EXPECT_EQ(value.asDouble(), c.asDouble) << c.text;
  }
  // Neither a server value nor a default: the library's static zero values.
  const ConfigValue none;
  EXPECT_EQ(none.asBool(), false);
  // An empty text from the server gives no integer in the table above, but a value from no source
  // gives 0, so the source matters as well as the text.
  EXPECT_EQ(none.asLong(), 0);
  EXPECT_EQ(none.asString(), "");
}

TEST(RemoteDefaults, KeepTheirOrderAndReplaceInPlace) {
  RemoteDefaults defaults;
  defaults.set("b", true);
  defaults.set("a", int32_t{7});
  // The second set changes both the value and its type, while "b" stays first.
  defaults.set("b", std::string("x"));
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults.begin()->first, "b");
  EXPECT_EQ(remoteText(defaults.begin()->second), "x");
  EXPECT_EQ(remoteText(*defaults.find("a")), "7");
  EXPECT_EQ(remoteText(false), "false");
  EXPECT_EQ(remoteText(0.25), "0.25");
}

class RemoteConfigTest : public testing::Test {
 protected:
  RemoteConfigService& service() { return game->system<RemoteConfigService>(); }

  // Registers `defaults`, fetches and activates, running frames until each step has answered.
  FetchResult start(const RemoteDefaults& defaults, double cacheSeconds = 12 * 3600) {
    // Each step waits for its callback before the next begins, so the activation works on this
    // fetch.
    bool registered = false;
    service().setDefaults(defaults, [&] { registered = true; });
    game.frame();
    EXPECT_TRUE(registered);
    std::optional<FetchResult> fetched;
    service().fetch(cacheSeconds, [&](FetchResult r) { fetched = r; });
    // The bound turns a fetch that never answers into a failed check instead of an endless loop.
    for (int i = 0; i < 6000 && !fetched; ++i) game.frame();
    EXPECT_TRUE(fetched);
    std::optional<bool> activated;
    service().activate([&](bool a) { activated = a; });
    game.frame();
    EXPECT_TRUE(activated);
    // Whether the activation brought anything new into force, for tests to read after start()
    // returns.
    lastActivated = activated.value_or(false);
    return fetched.value_or(FetchResult{});
  }
  static RemoteDefaults timerDefault() {
    RemoteDefaults defaults;
    defaults.set("SDK_adTimerInter", int32_t{0});
    return defaults;
  }
  // The value in force now; a fetched one does not show here until it is activated.
  std::string timer() { return service().getValue("SDK_adTimerInter").text; }

  testsupport::GameEngine game{testsupport::GameEngine::WithProfile{}};
  bool lastActivated = false;
};

TEST_F(RemoteConfigTest, ServerValuesOverDefaultsOnceActivated) {
  game.set("remote.value.SDK_adTimerInter", "60");
  game.set("remote.value.Big", "5000000000");
  RemoteDefaults defaults = timerDefault();
  defaults.set("SDKEnableLogs", true);
  defaults.set("Limit", int32_t{INT32_MAX});
  bool registered = false;
  service().setDefaults(defaults, [&] { registered = true; });
  // Registration takes effect on a later frame, so straight after the call the default is not
  // there yet.
  EXPECT_EQ(service().getValue("SDKEnableLogs").source, ValueSource::Static);
  game.frame();
  EXPECT_TRUE(registered);
  EXPECT_EQ(service().getValue("SDKEnableLogs").source, ValueSource::Default);
  EXPECT_EQ(service().getValue("Limit").asLong(), INT32_MAX);

  std::optional<FetchResult> fetched;
  service().fetch(12 * 3600, [&](FetchResult r) { fetched = r; });
  game.frame();
  // Stops before the optional is read below if the fetch did not answer.
  ASSERT_TRUE(fetched && fetched->succeeded);
  EXPECT_FALSE(fetched->fromCache);
  EXPECT_EQ(timer(), "0") << "fetched values wait for activation";
  service().activate([](bool) {});
  game.frame();
  EXPECT_EQ(timer(), "60");
  EXPECT_EQ(service().getValue("SDK_adTimerInter").source, ValueSource::Remote);
  // Registered as 32-bit, read back as 64-bit: a server value past 32 bits comes through whole.
  EXPECT_EQ(service().getValue("Big").asLong(), 5000000000);
  // The source is decided per key: the server sent nothing for this one, so its default stays in
  // force beside the remote values.
  EXPECT_EQ(service().getValue("SDKEnableLogs").source, ValueSource::Default);
  EXPECT_EQ(service().getValue("Nothing").source, ValueSource::Static);
}

TEST_F(RemoteConfigTest, AFetchWithinTheCacheAgeIsAnsweredFromTheLastOne) {
  game.set("remote.value.SDK_adTimerInter", "60");
  start(timerDefault());
  EXPECT_EQ(timer(), "60");

  // Next launch, an hour later, after the server changed: the cached fetch answers.
  game.set("remote.value.SDK_adTimerInter", "30");
  // One hour is well inside the 12 hours that start() passes as the cache age.
  game.clock().shiftWall(3600);
  game.restart();
  EXPECT_EQ(timer(), "60") << "the activated values of the last run are there from the start";
  const FetchResult cached = start(timerDefault());
  EXPECT_TRUE(cached.succeeded && cached.fromCache);
  // The cached answer holds what is already in force, so there is nothing new to activate.
  EXPECT_FALSE(lastActivated);
  EXPECT_EQ(timer(), "60");

  // Past the cache age the server is asked again.
  game.clock().shiftWall(12 * 3600);
  game.restart();
  const FetchResult fresh = start(timerDefault());
  EXPECT_TRUE(fresh.succeeded && !fresh.fromCache);
  EXPECT_TRUE(lastActivated);
  EXPECT_EQ(timer(), "30");

  // A wall clock set back makes the last fetch older, not younger.
  game.set("remote.value.SDK_adTimerInter", "45");
  // The last fetch now lies in the future. Its age comes out negative, and a plain "less than 12
  // hours" test would take it as fresh.
  game.clock().shiftWall(-48 * 3600);
  game.restart();
  EXPECT_FALSE(start(timerDefault()).fromCache);
  EXPECT_EQ(timer(), "45");
}

TEST_F(RemoteConfigTest, AFailedFetchLeavesTheLastActivatedValuesOrTheDefaults) {
  game.set("remote.value.SDK_adTimerInter", "60");
  game.set("remote.fetch", "fail");
  const FetchResult failed = start(timerDefault());
  EXPECT_FALSE(failed.succeeded);
  EXPECT_EQ(failed.problem, "the server did not answer");
  EXPECT_FALSE(lastActivated);
  // Nothing was ever activated in this profile, so the default is what remains.
  EXPECT_EQ(timer(), "0");

  game.set("remote.fetch", "ok");
  // The failed fetch must not count as a recent one, or this call would be answered without the
  // server's 60.
  start(timerDefault());
  EXPECT_EQ(timer(), "60");

  game.set("network", "offline");
  game.set("remote.value.SDK_adTimerInter", "30");
  // Past the 12 hour cache age, so the service has to turn to the network; any sooner and the
  // cache could answer and hide the offline state.
  game.clock().shiftWall(13 * 3600);
  game.restart();
  const FetchResult offline = start(timerDefault());
  EXPECT_FALSE(offline.succeeded);
  EXPECT_EQ(offline.problem, "no network connection");
  // The value activated by the previous run, not the new 30 and not the default 0.
  EXPECT_EQ(timer(), "60");
}

TEST_F(RemoteConfigTest, TheFetchAnswersAfterTheLatencyOfRealTime) {
  game.set("remote.latency", "2");
  // The completion callback may be null.
  service().setDefaults(timerDefault(), nullptr);
  bool fetched = false;
  // A cache age of 0 sends the fetch to the server. start() would run on until the answer came, so
  // the call is made directly and checked at 1.9 and 2.1 seconds, either side of the latency.
  service().fetch(0, [&](FetchResult) { fetched = true; });
  game.playReal(1.9);
  EXPECT_FALSE(fetched);
  game.playReal(0.2);
  EXPECT_TRUE(fetched);
}

}  // namespace
}  // namespace platform
