// The interstitial manager over the ad-network stand-ins: which networks start, what they are
// told, callbacks of refused and shown interstitials, a switch of network at run time, and
// requests while an ad is on screen.
#include "ads/interstitials.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/game_engine.h"
#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "platform/ad_networks.h"
#include "platform/full_screen_ad.h"

namespace ads {
namespace {

// One interstitial id for each network, so the same scene can be served by either, and a test
// picks which with a remote value or a flag.
std::string splash() {
  return R"({"objects": [
    {"name": "Trovix",
     "components": [{"type": "Trovix", "SplashSceneName": "Splash", "MainMenuSceneName": "Menu",
                     "AdmobInterID": "admob-inter", "ApplovoinInterestitialUnitID": "max-inter"}],
     "children": [{"name": "Inters", "components": [{"type": "InterestitialsManager"}]}]}]})";
}

// The key is set for the whole life of the fixture, so it also covers the tests that build their
// own engine and leave `game` without a scene.
class InterstitialsTest : public testing::Test {
 protected:
  InterstitialsTest()
      : game({{"Splash", splash()}, {"Menu", R"({"objects": [{"name": "Menu"}]})"}}) {
    ::setenv("PAWPRINT_APPLOVIN_SDK_KEY", "test-key", 1);
  }
  ~InterstitialsTest() override { ::unsetenv("PAWPRINT_APPLOVIN_SDK_KEY"); }

  // Boots, opens the layer and plays until the first interstitial has loaded.
  void startUp() {
    ASSERT_TRUE(game->loadSceneNow("Splash"));
    game.playReal(2.5);
    ASSERT_EQ(game->activeScene()->name, "Menu");
    trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  }
  Trovix& trovix() { return *Trovix::Instance(); }
  InterestitialsManager& inters() { return *InterestitialsManager::Instance(); }
  platform::MaxSdk& max() { return game->system<platform::MaxSdk>(); }
  platform::FullScreenAdScreen& screen() { return game->system<platform::FullScreenAdScreen>(); }
  // Callbacks do not run inside close() but on a later frame, so the frames played here are what
  // delivers them. Check a callback's count only after this returns.
  void closeAd() {
    screen().close();
    game.frames(3);
  }

  testsupport::GameEngine game;
};

TEST_F(InterstitialsTest, TheNetworksHearTheConsentGivenAndTheChildDirectedTag) {
  for (const char* allowed : {"true", "false"}) {
    SCOPED_TRACE(allowed);
    testsupport::GameEngine run({{"Splash", splash()}, {"Menu", R"({"objects": []})"}});
    // Set before Splash loads, because consent is handed over during the boot. A new engine for
    // each answer keeps the first one from reaching the second.
    run.set("consent.canRequestAds", allowed);
    ASSERT_TRUE(run->loadSceneNow("Splash"));
    run.playReal(1.5);
    auto& sdk = run->system<platform::MaxSdk>();
    // Holds for both answers: a refused consent is passed on to MAX but does not stop it from
    // starting.
    EXPECT_TRUE(sdk.isInitialized());
    EXPECT_EQ(sdk.hasUserConsent(), std::string(allowed) == "true");
    EXPECT_EQ(sdk.ageRestricted(), false);
  }
}

// The other three formats are put on AdMob in both rows, so the banner switch alone decides. With
// it off, banners stay on MAX and MAX starts once; with it on, nothing is left for MAX. AdMob
// starts once either way.
TEST_F(InterstitialsTest, MaxStartsWheneverAnyFormatIsOnItEvenBannersAlone) {
  struct Case {
    const char* banners;
    int maxStarts;
  } cases[] = {{"false", 1}, {"true", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.banners);
    testsupport::GameEngine run({{"Splash", splash()}, {"Menu", R"({"objects": []})"}});
    for (const char* key : {"SDKareIntertitialsAdmob", "SDKareRewardedAdmob", "SDKisOpenAdsAdmob"})
      run.set(std::string("remote.value.") + key, "true");
    run.set("remote.value.SDKisBannerAdmob", c.banners);
    ASSERT_TRUE(run->loadSceneNow("Splash"));
    run.playReal(1.5);
    EXPECT_EQ(run->system<platform::MaxSdk>().initializeCalls(), c.maxStarts);
    EXPECT_EQ(run->system<platform::MobileAds>().initializeCalls(), 1);
  }
}

TEST_F(InterstitialsTest, ARefusedShowForgetsItsCallbackAndAShownOneRunsItAtTheClose) {
  startUp();
  int refusedClosed = 0, shownClosed = 0;
  // An interval of 1000 s with the last ad marked as shown just now makes the time check refuse
  // the request, though an ad is loaded.
  trovix().adTimerInter = 1000;
  trovix().lastAdShownTime = game->clock().realSeconds();
  EXPECT_FALSE(trovix().ShowInterestitial("MainMenu", [&] { ++refusedClosed; }));
  // With no interval the next request goes through. It passes no callback of its own, so if the
  // refused one had been kept, this ad's close would run it and refusedClosed would be 1.
  trovix().adTimerInter = 0;
  game.frames(1);
  EXPECT_TRUE(trovix().ShowInterestitial("MainMenu", nullptr));
  game.frames(2);
  closeAd();
  EXPECT_EQ(refusedClosed, 0);

  // Gives the next interstitial time to load after the close.
  game.playReal(1);
  ASSERT_TRUE(trovix().ShowInterestitial("MainMenu", [&] { ++shownClosed; }));
  game.frames(2);
  EXPECT_TRUE(trovix().AdShowingAtTheMoment);
  closeAd();
  EXPECT_EQ(shownClosed, 1);
  EXPECT_FALSE(trovix().AdShowingAtTheMoment);
}

// The run boots with interstitials on AdMob and the flag is flipped by hand afterwards, so the ad
// shown comes from a network that was not serving interstitials at start-up. Its close must still
// reach Trovix, seen in the log line, as well as the caller.
TEST_F(InterstitialsTest, ASwitchToMaxAfterStartUpLosesNoCloseOrCallback) {
  game.set("remote.value.SDKareIntertitialsAdmob", "true");
  startUp();
  ASSERT_TRUE(trovix().areIntertitialsAdmob);
  trovix().areIntertitialsAdmob = false;  // a later remote switch
  inters().loadInterestitials();
  game.playReal(1);
  int closed = 0;
  ASSERT_TRUE(trovix().ShowInterestitial("Gameplay", [&] { ++closed; }));
  game.frames(2);
  closeAd();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(engine::Log::instance().contains("Trovix: InterHandleAdClosed event received."));
}

TEST_F(InterstitialsTest, RequestsWhileAnAdIsOnScreenLeaveItThere) {
  game.set("remote.value.SDKareIntertitialsAdmob", "true");
  startUp();
  int closed = 0;
  ASSERT_TRUE(trovix().ShowInterestitial("Gameplay", [&] { ++closed; }));
  game.frames(2);
  // Kept in a local so that destroyed() can still be asked of this very ad, even if the manager
  // were to let go of it.
  auto shown = inters().AdmobInterestitialAd;
  ASSERT_TRUE(shown);
  // Taken with the ad already up, so any load caused by the three requests below would raise it.
  const int loads = game->system<platform::MobileAds>().loadCalls(platform::AdFormat::Interstitial);
  inters().loadInterestitials();
  EXPECT_FALSE(trovix().isInterestitialAvailable());
  // Adds 100 and not 1, so a callback run by mistake cannot pass for the right one: the final
  // count would be 100 or 101.
  EXPECT_FALSE(trovix().ShowInterestitial("Gameplay", [&] { closed += 100; }));
  EXPECT_FALSE(shown->destroyed());
  EXPECT_EQ(game->system<platform::MobileAds>().loadCalls(platform::AdFormat::Interstitial), loads);
  EXPECT_TRUE(screen().busy());
  closeAd();
  EXPECT_EQ(closed, 1);  // the shown ad's callback, on the frame after its close
}

}  // namespace
}  // namespace ads
