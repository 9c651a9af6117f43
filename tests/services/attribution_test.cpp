// Attribution over its stand-in: when the service starts and with what, the uninstall token,
// the listeners' lines, and revenue forwarded from both networks (or dropped before the start).
#include "services/attribution.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/game_engine.h"
#include "engine/core/log.h"
#include "platform/attribution.h"
#include "services/firebase_manager.h"

namespace services {
namespace {

using Network = platform::AttributionSdk::MediationNetwork;

bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

// Counts log lines, not occurrences: a line holding the text twice adds one. A count of 2
// therefore means that two separate lines were written.
int logCount(const std::string& text) {
  int count = 0;
  for (const auto& line : engine::Log::instance().lines())
    if (line.text.find(text) != std::string::npos) ++count;
  return count;
}

// The scene that lets the service start: one object carrying the component.
// AttributionWithoutObject swaps it for an empty scene to show what happens without it.
constexpr const char* kWithObject =
    R"({"objects": [{"name": "AppsFlyer",
                     "components": [{"type": "Trovix_AppsFlyer", "ItunesID": "app-id"}]}]})";

// The fields are filled by position. The forwarding test finds the first again as "ad_unit", the
// second as "ad_type" and the third as the monetization network.
platform::MaxSdk::AdInfo maxInfo(double revenue) {
  return {"max-inter", "INTER", "AppLovin", "", revenue};
}

// Holds one engine with a "Start" scene. A test calls boot() to load the scene, then start(), so
// it can act between the two, or change settings before either.
class AttributionTest : public testing::Test {
 protected:
  explicit AttributionTest(const char* scene = kWithObject)
      : game(std::map<std::string, std::string>{{"Start", scene}}) {
    ::setenv("PAWPRINT_APPSFLYER_DEV_KEY", "dev-key", 1);
    // The log is one instance for the whole process, so lines from an earlier test could satisfy
    // logged() here. Lines written while the engine was built are dropped too.
    engine::Log::instance().clear();
  }
  // The environment outlives the fixture, so the key is taken out again for the tests that follow.
  ~AttributionTest() override { ::unsetenv("PAWPRINT_APPSFLYER_DEV_KEY"); }
  void boot() {
    // A failed ASSERT in a helper returns from the helper only; the calling test still runs on.
    ASSERT_TRUE(game->loadSceneNow("Start"));
    game.frames(2);
  }
  // As remote configuration starts it.
  void start(bool firebaseAvailable, bool testMode = false) {
    startAttribution(firebaseAvailable, testMode);
    // The tests read the started state and the answer's log lines right after start(), so the game
    // has to run on here first.
    game.playReal(1);
  }
  platform::AttributionSdk& sdk() { return game->system<platform::AttributionSdk>(); }

  testsupport::GameEngine game;
};

// Each round builds its own engine, because a library already started in the first round would
// spoil the check that loading the scene alone starts nothing.
TEST_F(AttributionTest, StartsOnceRemoteValuesAreKnownWithTheTokenOnlyWhenTheServicesWork) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available);
    testsupport::GameEngine run(std::map<std::string, std::string>{{"Start", kWithObject}});
    ASSERT_TRUE(run->loadSceneNow("Start"));
    run.frames(2);
    auto& library = run->system<platform::AttributionSdk>();
    EXPECT_FALSE(library.started());
    startAttribution(available, false);
    run.playReal(1);
    EXPECT_TRUE(library.started());
    EXPECT_TRUE(library.connectorStarted());
    EXPECT_FALSE(library.debug());
    EXPECT_EQ(library.uninstallToken().empty(), !available);
    EXPECT_TRUE(Trovix_AppsFlyer::Instance()->AppsFlyerInit_Sent);
  }
  // These two lines are looked for after both rounds, with no clearing between them, so either
  // round can have written them.
  EXPECT_TRUE(logged("AppsFlyerOnRequestResponse status code 200"));
  EXPECT_TRUE(logged("AppsFlyer: onConversionDataSuccess {"));
}

TEST_F(AttributionTest, TestModeRunsTheLibraryAndItsConnectorInDebugMode) {
  boot();
  start(true, true);
  EXPECT_TRUE(sdk().debug());
  EXPECT_TRUE(sdk().connectorDebug());
}

TEST_F(AttributionTest, AServiceThatDoesNotAnswerIsOnlyLogged) {
  game.set("attribution.start", "fail");
  boot();
  start(true);
  EXPECT_TRUE(logged("AppsFlyerOnRequestResponse status code 503"));
  EXPECT_TRUE(logged("AppsFlyer: onConversionDataFail "));
}

TEST_F(AttributionTest, MaxRevenueBeforeTheStartIsDroppedWithALineAndAfterItForwarded) {
  boot();
  forwardMaxRevenue(maxInfo(0.002));
  EXPECT_TRUE(sdk().revenues().empty());
  EXPECT_EQ(logCount("Either AppsFlyer SDK is not Inited"), 1);

  start(true);
  forwardMaxRevenue(maxInfo(0.002));
  // Exactly one entry shows that the revenue sent before the start was dropped for good, not
  // queued and sent later.
  ASSERT_EQ(sdk().revenues().size(), 1u);
  const auto& revenue = sdk().revenues().front();
  EXPECT_EQ(revenue.monetizationNetwork, "AppLovin");
  EXPECT_EQ(revenue.mediationNetwork, Network::ApplovinMax);
  EXPECT_DOUBLE_EQ(revenue.revenue, 0.002);
  EXPECT_EQ(revenue.currency, "USD");
  const std::map<std::string, std::string> parameters{{"ad_unit", "max-inter"},
                                                      {"ad_type", "INTER"}};
  // The whole map is compared, so an extra parameter fails the test as much as a missing one.
  EXPECT_EQ(revenue.additionalParameters, parameters);
  EXPECT_TRUE(logged("START.......AF,Rev,0.002"));
}

TEST_F(AttributionTest, AdmobMicrosArriveInCurrencyUnitsDividedInSinglePrecision) {
  boot();
  start(true);
  struct Case {
    int64_t micros;
    const char* currency;
  } cases[] = {{12345, "EUR"}, {1234567, "USD"}, {0, "JPY"}};
  for (const Case& c : cases) forwardAdmobRevenue({c.micros, c.currency});
  ASSERT_EQ(sdk().revenues().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& revenue = sdk().revenues()[i];
    // Compared exactly, so the division must stay in float: 1234567 micros gives
    // 1.2345670461654663, where a double division would give 1.234567 and fail.
    EXPECT_EQ(revenue.revenue,
              static_cast<double>(static_cast<float>(cases[i].micros) / 1000000.0f));
    EXPECT_EQ(revenue.currency, cases[i].currency);
    EXPECT_EQ(revenue.monetizationNetwork, "Admob");
    EXPECT_EQ(revenue.mediationNetwork, Network::GoogleAdMob);
    EXPECT_TRUE(revenue.additionalParameters.empty());
  }
  // Floats near 0.012345 lie about 9.3e-10 apart, so rounding costs at most half of that and stays
  // within the tolerance.
  EXPECT_NEAR(sdk().revenues()[0].revenue, 0.012345, 1e-9);
}

TEST_F(AttributionTest, WithoutTheDeveloperKeyNothingStartsAndRevenueIsDropped) {
  ::unsetenv("PAWPRINT_APPSFLYER_DEV_KEY");
  // The key set by the fixture is gone before the scene loads, so the component finds none from
  // its first frame on.
  boot();
  start(true);
  EXPECT_FALSE(sdk().started());
  EXPECT_TRUE(logged("AppsFlyer cannot start: its developer key is not configured"));
  forwardAdmobRevenue({12345, "EUR"});
  EXPECT_TRUE(sdk().revenues().empty());
}

class AttributionWithoutObject : public AttributionTest {
 protected:
  // The developer key is still set by the base fixture, so the absent object is the only reason
  // that nothing starts.
  AttributionWithoutObject() : AttributionTest(R"({"objects": []})") {}
};

TEST_F(AttributionWithoutObject, NothingStartsAndEveryRevenueIsDroppedWithItsLine) {
  boot();
  start(true);
  EXPECT_TRUE(logged("AppsFlyer Obj is Not Added to Scene."));
  EXPECT_FALSE(sdk().started());
  forwardMaxRevenue(maxInfo(0.002));
  forwardAdmobRevenue({12345, "EUR"});
  // Both networks write the same text, one line for each dropped revenue: one from MAX and one
  // from AdMob.
  EXPECT_EQ(logCount("Either AppsFlyer SDK is not Inited"), 2);
  EXPECT_TRUE(sdk().revenues().empty());
}

}  // namespace
}  // namespace services
