// The app-open managers over the ad-network stand-ins: how the start-up ends in each case, the
// order and settings of the two network starts, the 4-hour expiry, a display failure after the
// ad opened, requests while another full-screen ad is up, and banners hidden around the ad.
#include "ads/app_open.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "../support/game_engine.h"
#include "ads/interstitials.h"
#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "platform/ad_networks.h"
#include "platform/analytics.h"
#include "platform/full_screen_ad.h"

namespace ads {
namespace {

using platform::AdFormat;

// Searches the log of the whole process, not of one engine, so lines from an earlier run can match
// until the log is cleared.
bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

// The start scene with the ad layer, its managers as children and the ad backdrop switched off.
// The unit ids are made up, but "max-open" has to match the one the expiry test passes to isReady.
std::string splash() {
  return R"({"objects": [
    {"name": "Trovix",
     "components": [{"type": "Trovix", "SplashSceneName": "Splash", "MainMenuSceneName": "Menu",
                     "OpenAdBG": "Trovix/OpenAdBG", "AdmobOpenAdID": "admob-open",
                     "ApplovinOpenAdID": "max-open", "AdmobInterID": "admob-inter",
                     "ApplovoinInterestitialUnitID": "max-inter"}],
     "children": [{"name": "Inters", "components": [{"type": "InterestitialsManager"}]},
                  {"name": "MaxOpen", "components": [{"type": "MaxOpenAds"}]},
                  {"name": "AdmobOpen", "components": [{"type": "AdmobOpenAds"}]},
                  {"name": "OpenAdBG", "active": false}]}]})";
}

// Gives each test its own engine with a start scene and a menu. Nothing runs until boot(), so a
// test makes its settings before that call; the helpers then play the start-up and reach into the
// live managers.
class AppOpenTest : public testing::Test {
 protected:
  AppOpenTest() : game({{"Splash", splash()}, {"Menu", R"({"objects": [{"name": "Menu"}]})"}}) {
    ::setenv("PAWPRINT_APPLOVIN_SDK_KEY", "test-key", 1);
    // Counts every load of the menu, so that a test can tell one scene switch from two.
    game->addSceneLoadedListener([this](engine::Scene& scene, engine::LoadMode) {
      if (scene.name == "Menu") ++menuLoads;
    });
  }
  // The environment belongs to the process, so the key is removed again before the next test.
  ~AppOpenTest() override { ::unsetenv("PAWPRINT_APPLOVIN_SDK_KEY"); }

  // A failed ASSERT leaves only this function, not the test that called it; the same holds for
  // startUpWithAd.
  void boot() { ASSERT_TRUE(game->loadSceneNow("Splash")); }
  // Plays until the menu is active; the game seconds that took (-1: not within `limit`).
  double untilMenu(double limit) {
    // Measured in game time from the call, not from boot. The result -1 lies below every lower
    // bound in the start-up table, so a menu that never comes fails there.
    const double start = game->time().time;
    while (game->time().time - start < limit) {
      game.frame();
      if (activeScene() == "Menu") return game->time().time - start;
    }
    return -1;
  }
  std::string activeScene() { return game->activeScene() ? game->activeScene()->name : ""; }
  Trovix& trovix() { return *Trovix::Instance(); }
  OpenAdFlow& maxFlow() { return MaxOpenAds::Instance()->flow; }
  platform::MaxSdk& max() { return game->system<platform::MaxSdk>(); }
  platform::FullScreenAdScreen& screen() { return game->system<platform::FullScreenAdScreen>(); }
  // Counts events by name and, when a format is given, only those whose AdFormat parameter equals
  // it. An event adds at most one, even if several parameters match.
  int events(const std::string& name, const std::string& format = "") {
    int count = 0;
    for (const auto& event : game->system<platform::AnalyticsService>().events()) {
      if (event.name != name) continue;
      bool matches = format.empty();
      for (const auto& p : event.parameters)
        if (p.name == "AdFormat" && p.text() == format) matches = true;
      count += matches;
    }
    return count;
  }
  void closeAd() {
    screen().close();
    // The tests check the effects of closing straight after this call, so the flows get a few
    // frames to react.
    game.frames(3);
  }
  // Boots to the menu with the start-up ad shown and closed, and the layer open.
  void startUpWithAd() {
    boot();
    ASSERT_GT(untilMenu(3), 0);
    // The ad is not expected on the very frame the menu appears, so a short stretch of real time
    // passes before the check.
    game.playReal(0.3);
    ASSERT_TRUE(screen().busy());
    closeAd();
    trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  }

  testsupport::GameEngine game;
  int menuLoads = 0;
};

// ---------------------------------------------------------------- how the start-up ends

struct StartUpCase {
  // One way the start-up can go: the settings that bring it about, the window in which the menu
  // must appear, whether an ad is then up, and a log line that shows which path was taken.
  const char* what;
  std::vector<std::pair<std::string, std::string>> settings;
  double menuFrom, menuBy;  // seconds of game time after boot
  bool adShown;
  const char* line;
};

class AppOpenStartUp : public AppOpenTest, public testing::WithParamInterface<StartUpCase> {};

TEST_P(AppOpenStartUp, LeavesTheStartSceneOnceAtTheRightMoment) {
  const StartUpCase& c = GetParam();
  for (const auto& [key, value] : c.settings) game.set(key, value);
  boot();
  // The limit lies well above the latest window, 7.5 s, so a slow start-up is reported with its
  // real time.
  const double menuAt = untilMenu(12);
  EXPECT_GE(menuAt, c.menuFrom);
  EXPECT_LE(menuAt, c.menuBy);
  game.playReal(0.3);
  // The screen, the backdrop and the impression event have to agree: an ad that failed to display
  // must leave no backdrop and count no impression.
  EXPECT_EQ(screen().busy(), c.adShown);
  EXPECT_EQ(trovix().OpenAdBG->activeSelf(), c.adShown);
  EXPECT_EQ(events("AdImpression", "OpenAd"), c.adShown ? 1 : 0);
  EXPECT_TRUE(logged(c.line)) << c.line;
  // An ad still open would fail the check below that the screen is free.
  if (c.adShown) closeAd();
  // Long enough for the slowest case, whose ad fills after 20 s while the menu came at 7: the late
  // ad must neither appear nor load the menu again.
  game.play(30);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(screen().busy(), false);
  EXPECT_FALSE(trovix().OpenAdBG->activeSelf());
}

// The windows show what each start-up waits for. With ads ruled out the menu comes within a
// second; a quick answer, filled or not, gives 1 to 1.5 s; a fill after 2.5 s gives 3 to 3.5 s;
// and an ad that takes 20 s is given up at 7 s.
INSTANTIATE_TEST_SUITE_P(
    EveryOutcome, AppOpenStartUp,
    testing::Values(
        StartUpCase{"MAX fills at once", {}, 1, 1.5, true, "Trovix: Displayed app open ad"},
        StartUpCase{"MAX fills after three seconds",
                    {{"max.appopen.latency", "2.5"}},
                    3,
                    3.5,
                    true,
                    "Trovix: Displayed app open ad"},
        StartUpCase{"MAX never fills",
                    {{"max.appopen.fill", "0"}},
                    1,
                    1.5,
                    false,
                    "Trovix: Setting LAST at onOpenAdFailed"},
        StartUpCase{"MAX fills too late",
                    {{"max.appopen.latency", "20"}},
                    7,
                    7.5,
                    false,
                    "Trovix: Scene Switched after Waiting for Ad. 7S"},
        StartUpCase{"MAX fails to display",
                    {{"max.appopen.show", "fail"}},
                    1,
                    1.8,
                    false,
                    "Trovix: Failed to present the ad (reason: {0}) The ad failed to display"},
        StartUpCase{"app-open ads off",
                    {{"remote.value.SDKEnableOpenAds", "false"}},
                    0.5,
                    1,
                    false,
                    "Trovix: Open Ads are disabled. Cannot Show."},
        StartUpCase{"a session too early",
                    {{"remote.value.SDKSessionNumberToShowOpenAdFrom", "2"}},
                    0.5,
                    1,
                    false,
                    "Trovix: Open Ads are ruled out by the session number."},
        StartUpCase{"AdMob fills",
                    {{"remote.value.SDKisOpenAdsAdmob", "true"}},
                    1,
                    1.5,
                    true,
                    "Admob App open ad loaded with response : "},
        StartUpCase{"AdMob never fills",
                    {{"remote.value.SDKisOpenAdsAdmob", "true"}, {"admob.appopen.fill", "0"}},
                    1,
                    1.5,
                    false,
                    "Trovix: Failed to load the open ad. (reason: {0}) No fill."}),
    [](const testing::TestParamInfo<StartUpCase>& info) {
      // GoogleTest allows no spaces or punctuation in these names, so "MAX never fills" becomes
      // "MAXneverfills". Two descriptions must not come out the same. The cast is needed because
      // isalnum is undefined for negative char values.
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

TEST_F(AppOpenTest, WithoutTheMaxKeyTheWaitEndsAtOnceAndAdmobStillStarts) {
  ::unsetenv("PAWPRINT_APPLOVIN_SDK_KEY");
  // Gives AdMob a format to serve; with all formats on MAX it would not be started at all.
  game.set("remote.value.SDKareIntertitialsAdmob", "true");
  boot();
  EXPECT_LT(untilMenu(3), 0.5);
  game.playReal(1);
  EXPECT_EQ(max().initializeCalls(), 0);
  EXPECT_EQ(game->system<platform::MobileAds>().initializeCalls(), 1);
  EXPECT_TRUE(logged("Trovix: Admob Inited for Inters or Rewarded."));
}

// ---------------------------------------------------------------- the two network starts

struct NetworksCase {
  // The four flags say which formats AdMob serves, with MAX serving the others; then come the
  // expected number of starts per network and the log line for that order.
  const char* what;
  bool openAdmob, intersAdmob, rewardedAdmob, bannersAdmob;
  int maxStarts, admobStarts;
  const char* line;
};

TEST_F(AppOpenTest, EachStartOrderStartsTheNetworksItsFormatsNeedWithTheConsentGiven) {
  const NetworksCase cases[] = {
      {"all on MAX", false, false, false, false, 1, 0, "Trovix: Admob Not Inited for Banners."},
      {"MAX first, banners on AdMob", false, false, false, true, 1, 1,
       "Trovix: Admob Inited for Banners."},
      {"all on AdMob", true, true, true, true, 0, 1, "Trovix: Inters & RV from Admob."},
      {"AdMob first, banners on MAX", true, true, true, false, 1, 1,
       "Trovix: Banners are Max, Initing Max."},
      {"AdMob first, interstitials on MAX", true, false, true, true, 1, 1,
       "Trovix: Inters or Rewarded are Max, Initing Max."},
  };
  for (const NetworksCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A line left by the previous case could otherwise satisfy this one's check.
    engine::Log::instance().clear();
    // Start and load calls are counted per engine, so each case runs in a new one. The fixture's
    // own engine stays unbooted here, but its constructor has set the MAX key these runs need.
    testsupport::GameEngine run({{"Splash", splash()}, {"Menu", R"({"objects": []})"}});
    auto set = [&](const char* key, bool value) {
      run.set(std::string("remote.value.") + key, value ? "true" : "false");
    };
    set("SDKisOpenAdsAdmob", c.openAdmob);
    set("SDKareIntertitialsAdmob", c.intersAdmob);
    set("SDKareRewardedAdmob", c.rewardedAdmob);
    set("SDKisBannerAdmob", c.bannersAdmob);
    // Consent is refused so that the check below can see this very answer arrive at MAX as false.
    run.set("consent.canRequestAds", "false");
    ASSERT_TRUE(run->loadSceneNow("Splash"));
    run.playReal(2);
    auto& sdk = run->system<platform::MaxSdk>();
    EXPECT_EQ(sdk.initializeCalls(), c.maxStarts);
    EXPECT_EQ(run->system<platform::MobileAds>().initializeCalls(), c.admobStarts);
    EXPECT_TRUE(logged(c.line)) << c.line;
    // The MAX settings are only checked in cases that start it; the case with all formats on AdMob
    // does not.
    if (c.maxStarts) {
      EXPECT_EQ(sdk.hasUserConsent(), false) << "the consent the player gave";
      EXPECT_EQ(sdk.userId(), "USER_ID");
      EXPECT_EQ(sdk.doNotSell().has_value(), c.openAdmob) << "set when AdMob starts first";
    }
    // Asks the network that serves interstitials in this case. One load is expected even where
    // both networks start, so the second start must not ask again.
    const int interLoads =
        c.intersAdmob ? run->system<platform::MobileAds>().loadCalls(AdFormat::Interstitial)
                      : sdk.loadCalls(AdFormat::Interstitial);
    EXPECT_EQ(interLoads, 1);
  }
}

// ---------------------------------------------------------------- later app-open ads

TEST_F(AppOpenTest, AHeldAdOlderThanFourHoursIsNotShownButAskedForAgain) {
  game.set("remote.value.SDKMultipleOpenAds", "true");
  startUpWithAd();
  game.playReal(2);  // the next ad, asked for a second after the close, is held
  ASSERT_TRUE(max().isReady(AdFormat::AppOpen, "max-open"));
  // Puts the last ad 100 s into the past, so that the expiry, and not the gap between ads, is what
  // refuses this one.
  trovix().lastAdShownTime -= 100;
  const int loads = max().loadCalls(AdFormat::AppOpen);
  // Ages the held ad by the full four hours without waiting for them.
  maxFlow().loadTime -= OpenAdFlow::kExpirySeconds;
  maxFlow().checkForOpenAdsOnStateChanged(true);
  game.playReal(1);
  EXPECT_FALSE(screen().busy());
  // Exactly one more load: the expired ad is replaced, and not asked for twice.
  EXPECT_EQ(max().loadCalls(AdFormat::AppOpen), loads + 1);
  EXPECT_TRUE(logged("Trovix: Open Ad is not Available at the moment."));

  // The fresh one shows on the next return.
  trovix().lastAdShownTime -= 100;
  // The same return to the game as before; only the age of the held ad differs, so this time it
  // shows.
  maxFlow().checkForOpenAdsOnStateChanged(true);
  game.playReal(0.5);
  EXPECT_TRUE(screen().busy());
  EXPECT_EQ(trovix().Placeholder_OpenAd, "OnResume");
}

TEST_F(AppOpenTest, AFailureAfterTheAdOpenedEndsItWithoutMovingTheClock) {
  startUpWithAd();
  const double clock = trovix().lastAdShownTime;
  // The flow's callbacks are called by hand, to get a failure after the opening, an order the
  // start-up cases do not cover.
  maxFlow().displayed();
  ASSERT_TRUE(maxFlow().isShowingOpenAd);
  maxFlow().displayFailed("the ad's view went away");
  EXPECT_FALSE(maxFlow().isShowingOpenAd);
  // An ad that failed must not count as shown, or it would put off the next one.
  EXPECT_EQ(trovix().lastAdShownTime, clock);
  // The backdrop is checked only after a frame, while the flag above has to fall at once.
  game.frames(1);
  EXPECT_FALSE(trovix().OpenAdBG->activeSelf());
}

TEST_F(AppOpenTest, WhileAnInterstitialIsUpLoadsWaitAndShowsAreRefused) {
  game.set("remote.value.SDKMultipleOpenAds", "true");
  startUpWithAd();
  game.playReal(2);
  ASSERT_TRUE(trovix().ShowInterestitial("MainMenu", nullptr));
  game.frames(2);
  ASSERT_TRUE(screen().busy());
  // The caption tells which ad is up; busy() alone would stay true if the app-open ad had replaced
  // the interstitial.
  const std::string shown = screen().caption();
  const int loads = max().loadCalls(AdFormat::AppOpen);
  // Asks for a load and a show together, because the two are treated differently: the load is kept
  // for later, the show is dropped.
  maxFlow().flg_LoadOpenAd = true;
  maxFlow().showOpenAds();
  game.playReal(0.5);
  EXPECT_EQ(max().loadCalls(AdFormat::AppOpen), loads);
  EXPECT_EQ(screen().caption(), shown);
  closeAd();
  EXPECT_EQ(max().loadCalls(AdFormat::AppOpen), loads + 1) << "the load waited for the close";
  // The refused show does not come back once the interstitial is closed.
  EXPECT_FALSE(screen().busy());
}

TEST_F(AppOpenTest, BannersOnScreenAreHiddenForTheAdAndAskedForAgainAfter) {
  // Holds the menu back past the 1.5 s played below, which leaves time to set the banner state
  // before the ad opens.
  game.set("max.appopen.latency", "2");
  boot();
  game.play(1.5);
  // Only the flags and placements are set, as if both banners were up; no banner is requested.
  trovix().bannerBeingShown = true;
  trovix().BigbannerBeingShown = true;
  trovix().Placeholder_Banner = "MainMenu";
  trovix().Placeholder_BigBanner = "Gameplay";
  ASSERT_GT(untilMenu(3), 0);
  game.playReal(0.3);
  ASSERT_TRUE(maxFlow().isShowingOpenAd);
  // These two remember which banners were up when the ad opened, and go back to false once the
  // banners have been asked for again.
  EXPECT_TRUE(trovix().OpenAdCheck_BannerBeingShown);
  EXPECT_TRUE(trovix().OpenAdCheck_BigBannerBeingShown);
  closeAd();
  EXPECT_FALSE(trovix().OpenAdCheck_BannerBeingShown);
  EXPECT_FALSE(trovix().OpenAdCheck_BigBannerBeingShown);
  // The placements must survive the ad, as the banners return under the same names.
  EXPECT_EQ(trovix().Placeholder_Banner, "MainMenu");
  EXPECT_EQ(trovix().Placeholder_BigBanner, "Gameplay");
}

TEST_F(AppOpenTest, TheClockAfterTheStartUpAdLetsTheFirstInterstitialThrough) {
  // The start-up takes only a few seconds, so a clock counting from the ad's own showing would
  // refuse the interstitial for most of these 45.
  game.set("remote.value.SDK_adTimerInter", "45");
  startUpWithAd();
  EXPECT_TRUE(trovix().canShowInterBecauseOfTimeCheck());
  EXPECT_TRUE(trovix().ShowInterestitial("MainMenu", nullptr));
}

}  // namespace
}  // namespace ads
