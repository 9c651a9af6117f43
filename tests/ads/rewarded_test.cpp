// The rewarded video and rewarded interstitial managers over the ad-network stand-ins: when each
// callback runs on each network, what an early close, a show failure or a late reward does, the
// full-screen ad clock, and the countdown offer.
#include "ads/rewarded.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "../support/game_engine.h"
#include "ads/rv_inter.h"
#include "ads/rv_inter_offer.h"
#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "platform/ad_networks.h"
#include "platform/full_screen_ad.h"
#include "platform/platform_settings.h"

namespace ads {
namespace {

using platform::AdFormat;

// RVInter starts inactive and is named to Trovix through RVInterObj. It has an AdMob id only, so
// with that format off AdMob an offer is served as a rewarded video.
std::string splash() {
  return R"({"objects": [
    {"name": "Trovix",
     "components": [{"type": "Trovix", "SplashSceneName": "Splash", "MainMenuSceneName": "Menu",
                     "AdmobRVideoID": "admob-rv", "AdmobRVInterID": "admob-rvinter",
                     "ApplovoinRewardedVideoUnitID": "max-rv", "RVInterObj": "Trovix/RVInter"}],
     "children": [{"name": "Rewarded", "components": [{"type": "RVManager"}]},
                  {"name": "RVInter", "active": false, "components": [{"type": "AdmobRVInter"}]}]}]})";
}

// The offer starts inactive because its countdown begins when it is shown. Granted, Denied and
// NoAd are plain objects that the outcomes switch on, so a test reads the result from which of
// them is visible.
std::string menu() {
  return R"({"objects": [{"name": "Offer", "active": false, "components": [
      {"type": "RewardedInterstitialAdScript", "counterText": "Offer/Counter",
       "OnRewardGranted": [{"target": "Granted", "call": "GameObject.SetActive", "arg": true}],
       "OnRewardDenied": [{"target": "Denied", "call": "GameObject.SetActive", "arg": true}],
       "NoAdAvailablePanel": "NoAd"}],
      "children": [{"name": "Counter", "components": [{"type": "Text"}]}]},
    {"name": "Granted", "active": false}, {"name": "Denied", "active": false},
    {"name": "NoAd", "active": false}]})";
}

enum class Net { Max, Admob };
// Also the prefix of the network's settings: name(Net::Max) + ".rewarded.fill" gives
// "max.rewarded.fill".
const char* name(Net net) { return net == Net::Max ? "max" : "admob"; }

class RewardedTest : public testing::Test {
 protected:
  RewardedTest() {
    ::setenv("PAWPRINT_APPLOVIN_SDK_KEY", "test-key", 1);
    fresh();
  }
  // A new run, for each case of a table.
  void fresh() {
    // The old run goes first. Assigning straight away would build the new engine while the old one
    // still lived, and the two would overlap on what is reached through Instance().
    run_.reset();
    run_ = std::make_unique<testsupport::GameEngine>(
        std::map<std::string, std::string>{{"Splash", splash()}, {"Menu", menu()}});
    completed = failed = 0;
  }
  testsupport::GameEngine& g() { return *run_; }
  ~RewardedTest() override { ::unsetenv("PAWPRINT_APPLOVIN_SDK_KEY"); }

  // Boots on `net`'s rewarded video, opens the layer and plays until the first ad has loaded.
  void startUp(Net net, bool rvInterOnAdmob = false) {
    // The two switches are independent, so a run can have rewarded videos on MAX and rewarded
    // interstitials on AdMob. Both must be set before the scene loads.
    if (net == Net::Admob) g().set("remote.value.SDKareRewardedAdmob", "true");
    if (rvInterOnAdmob) g().set("remote.value.isRVInterAdmob", "true");
    ASSERT_TRUE(g()->loadSceneNow("Splash"));
    g().playReal(2.5);
    ASSERT_EQ(g()->activeScene()->name, "Menu");
    trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  }
  Trovix& trovix() { return *Trovix::Instance(); }
  RVManager& rv() { return *RVManager::Instance(); }
  platform::FullScreenAdScreen& screen() { return g()->system<platform::FullScreenAdScreen>(); }
  // Counts requests and not ads received, so a load that finds no fill counts as well.
  int loads(Net net, AdFormat format) {
    return net == Net::Max ? g()->system<platform::MaxSdk>().loadCalls(format)
                           : g()->system<platform::MobileAds>().loadCalls(format);
  }
  // Shows a rewarded video with counting callbacks and lets the network answer.
  void show() {
    trovix().showRewardedVideoAds(
        "Gameplay", [this] { ++completed; }, [this] { ++failed; });
    g().frames(2);
  }
  // The ad plays out (`watched`) or is closed at once.
  void finish(bool watched) {
    // The extra 0.1 s takes the ad past its end, where it closes by itself. The close() below is
    // what ends an ad that is left early.
    if (watched)
      g().playReal(g()->system<platform::PlatformSettings>().getNumber("ad.duration") + 0.1);
    screen().close();
  }
  bool logged(const std::string& line) { return engine::Log::instance().contains(line); }

  std::unique_ptr<testsupport::GameEngine> run_;
  int completed = 0, failed = 0;
};

TEST_F(RewardedTest, NoFillRunsTheFailureInsideTheCallAndAsksForAnotherAd) {
  for (Net net : {Net::Max, Net::Admob}) {
    SCOPED_TRACE(name(net));
    fresh();
    // Set before the boot, so the first load already comes back empty.
    g().set(std::string(name(net)) + ".rewarded.fill", "0");
    startUp(net);
    const int before = loads(net, AdFormat::Rewarded);
    EXPECT_FALSE(trovix().isRewardedVideoAvailable());
    // Asking whether an ad is available itself starts a load when there is none, and the refused
    // show starts another, hence + 1 here and + 2 below.
    EXPECT_EQ(loads(net, AdFormat::Rewarded), before + 1);
    trovix().showRewardedVideoAds(
        "Gameplay", [&] { ++completed; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "before the call returns";
    EXPECT_EQ(loads(net, AdFormat::Rewarded), before + 2);
    EXPECT_FALSE(screen().busy());
  }
}

TEST_F(RewardedTest, AWatchedAdPaysOnceAfterItClosesAndOnAdmobOneFrameLaterThanOnMax) {
  std::map<Net, int> framesToGrant;
  for (Net net : {Net::Max, Net::Admob}) {
    SCOPED_TRACE(name(net));
    fresh();
    startUp(net);
    ASSERT_TRUE(trovix().isRewardedVideoAvailable());
    show();
    ASSERT_TRUE(screen().busy());
    EXPECT_TRUE(trovix().isOpenAdsPaused());
    EXPECT_TRUE(trovix().AdShowingAtTheMoment);
    // Stops 0.1 s before the end, the latest point at which a reward paid too early would still
    // show.
    g().playReal(g()->system<platform::PlatformSettings>().getNumber("ad.duration") - 0.1);
    EXPECT_EQ(completed, 0) << "nothing while the ad is up";
    while (screen().busy()) g().frame();  // it plays to its end
    // Counts the frames from the ad's end to the grant. The limit of 10 makes a missing grant fail
    // the checks below instead of looping for ever.
    int frames = 0;
    for (; completed == 0 && frames < 10; ++frames) g().frame();
    framesToGrant[net] = frames;
    // Extra frames after the grant, so that a second one would be caught.
    g().frames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(trovix().AdShowingAtTheMoment);
    g().play(15.1);
    EXPECT_FALSE(trovix().isOpenAdsPaused()) << "released 15 s after the close";
  }
  EXPECT_EQ(framesToGrant[Net::Admob], framesToGrant[Net::Max] + 1);
}

TEST_F(RewardedTest, AnEarlyCloseGrantsNothingAndTheNextWatchGrantsExactlyOnce) {
  for (Net net : {Net::Max, Net::Admob}) {
    SCOPED_TRACE(name(net));
    fresh();
    startUp(net);
    show();
    finish(false);
    g().frames(3);
    // The sum is checked because an early close of a rewarded video runs neither callback, not
    // even the failure.
    EXPECT_EQ(completed + failed, 0);
    g().playReal(1);  // the next ad loads
    show();
    finish(true);
    g().frames(3);
    EXPECT_EQ(completed, 1);
    // A stale reward flag pays for no later show.
    g().playReal(1);
    show();
    finish(false);
    g().frames(3);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(RewardedTest, AMaxRewardThatComesAfterTheCloseStillPaysOnce) {
  startUp(Net::Max);
  show();
  finish(false);
  g().frames(3);
  ASSERT_EQ(completed, 0);
  // The network's event is raised by hand to get an order that a normal run does not produce:
  // first the close, then the reward. The unit id is the one given in the splash scene.
  auto& events = g()->system<platform::MaxSdk>().events(AdFormat::Rewarded);
  platform::MaxSdk::AdInfo info;
  info.adUnitIdentifier = "max-rv";
  events.rewardReceived.call("max-rv", info);
  g().frames(1);
  EXPECT_EQ(completed, 1);
  // The first reward used up the callback, so the same event again finds nothing to pay.
  events.rewardReceived.call("max-rv", info);
  g().frames(1);
  EXPECT_EQ(completed, 1) << "once";
}

TEST_F(RewardedTest, AShowFailureAnswersTheCallerReleasesThePauseAndReloads) {
  for (Net net : {Net::Max, Net::Admob}) {
    SCOPED_TRACE(name(net));
    fresh();
    // The load succeeds and only the show fails, so this takes a different path from the no-fill
    // test: the caller hears of it in the frames after the call.
    g().set(std::string(name(net)) + ".rewarded.show", "fail");
    startUp(net);
    const int before = loads(net, AdFormat::Rewarded);
    show();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(loads(net, AdFormat::Rewarded), before + 1);
    g().play(15.1);
    EXPECT_FALSE(trovix().isOpenAdsPaused());
  }
}

TEST_F(RewardedTest, ARewardedVideoMovesTheFullScreenClockAndARewardedInterstitialDoesNot) {
  startUp(Net::Max, true);
  ASSERT_TRUE(g().shown("Trovix/RVInter"));
  g().playReal(1);
  trovix().adTimerInter = 30;
  // With 100 s since the last ad and an interval of 30 s the time check passes. Had the rewarded
  // interstitial moved the clock, only moments would have passed since and the check would refuse,
  // as it does after the rewarded video.
  trovix().lastAdShownTime = g()->clock().realSeconds() - 100;
  ASSERT_TRUE(trovix().isRewardedInterestitialAvailble());
  trovix().showRVInter(
      "MainMenu", [&] { ++completed; }, [&] { ++failed; });
  g().frames(2);
  EXPECT_EQ(screen().caption(), "AdMob \xc2\xb7 Rewarded interstitial \xc2\xb7 MainMenu");
  finish(true);
  g().frames(3);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(trovix().canShowInterBecauseOfTimeCheck()) << "the clock did not move";
  show();
  finish(true);
  g().frames(3);
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(trovix().canShowInterBecauseOfTimeCheck()) << "moved by the rewarded video";
}

TEST_F(RewardedTest, ARewardedInterstitialAnswersOnTheNextFrameAndReloadsWithBackOff) {
  g().set("admob.rvinter.fill", "0");
  startUp(Net::Max, true);
  AdmobRVInter& inter = *AdmobRVInter::Instance();
  const int before = loads(Net::Admob, AdFormat::RewardedInterstitial);
  EXPECT_FALSE(trovix().isRewardedInterestitialAvailble());
  // Unlike the rewarded video, where the same question starts a load.
  EXPECT_EQ(loads(Net::Admob, AdFormat::RewardedInterstitial), before) << "asks for no load";
  trovix().showRVInter(
      "MainMenu", [&] { ++completed; }, [&] { ++failed; });
  EXPECT_EQ(failed, 0) << "not inside the call";
  g().frames(1);
  EXPECT_EQ(failed, 1);
  // The retry is due 2 s after the failure: 1.9 s is too early, and 0.2 s more goes past it.
  g().play(1.9);
  EXPECT_EQ(loads(Net::Admob, AdFormat::RewardedInterstitial), before);
  g().play(0.2);
  EXPECT_EQ(loads(Net::Admob, AdFormat::RewardedInterstitial), before + 1) << "2 s later";
  trovix().showRVInter("MainMenu", nullptr, [&] { ++failed; });
  g().frames(1);
  // The wait has doubled from 2 to 4 s, since the retry found no fill either.
  EXPECT_EQ(inter.retryDelay, 4);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(completed, 0);
}

// Here an early close counts as a failure, where a rewarded video closed early runs no callback at
// all.
TEST_F(RewardedTest, ARewardedInterstitialLeftEarlyRunsTheFailureOnly) {
  startUp(Net::Max, true);
  g().playReal(1);
  trovix().showRVInter(
      "MainMenu", [&] { ++completed; }, [&] { ++failed; });
  g().frames(2);
  ASSERT_TRUE(screen().busy());
  EXPECT_TRUE(trovix().isOpenAdsPaused());
  finish(false);
  g().frames(3);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(failed, 1);
}

TEST_F(RewardedTest, TheOfferCountsDownASecondApartAsksAtSixSecondsAndRestartsWhenShownAgain) {
  startUp(Net::Max);
  g().playReal(1);
  engine::GameObject& offer = g().object("Offer");
  auto& counter = g().at<engine::ui::Text>("Offer/Counter");
  offer.setActive(true);
  g().frame();
  EXPECT_EQ(counter.text, "5");
  // The 0.05 s takes the run safely past the second tick: 5, then 4, then 3.
  g().play(2.05);
  EXPECT_EQ(counter.text, "3");
  offer.setActive(false);
  // Longer than the whole 6 s wait, so a countdown still running while hidden would have asked for
  // an ad by now.
  g().play(10);
  EXPECT_FALSE(screen().busy()) << "stopped while off";
  offer.setActive(true);
  g().frame();
  EXPECT_EQ(counter.text, "5") << "restarted";
  // The counter reaches 0 at 5 s, but the request comes a second later, so no ad may be up yet.
  g().play(5.05);
  EXPECT_EQ(counter.text, "0");
  EXPECT_FALSE(screen().busy());
  g().play(1);
  g().frames(2);
  EXPECT_TRUE(screen().busy()) << "requested 6 s after it was shown";
  EXPECT_EQ(trovix().Placeholder_RVInter, "MainMenu");
  EXPECT_EQ(trovix().Placeholder_RV, "MainMenu") << "served as a rewarded video";
  finish(true);
  g().frames(3);
  EXPECT_TRUE(g().shown("Granted"));
  EXPECT_FALSE(g().shown("Denied"));
}

TEST_F(RewardedTest, AnOfferWithNoAdToShowSaysSoOnEitherFormat) {
  for (bool rvInterOnAdmob : {false, true}) {
    SCOPED_TRACE(rvInterOnAdmob ? "AdMob rewarded interstitial" : "served as a rewarded video");
    fresh();
    // Both formats are left without ads in both passes, so whichever one serves the offer has
    // nothing to show.
    g().set("max.rewarded.fill", "0");
    g().set("admob.rvinter.fill", "0");
    startUp(Net::Max, rvInterOnAdmob);
    g().object("Offer").setActive(true);
    g().play(6.1);
    // The rewarded interstitial reports its failure on the frame after the request, so the panel
    // needs these frames to appear.
    g().frames(2);
    EXPECT_TRUE(g().shown("NoAd"));
    EXPECT_FALSE(g().shown("Granted"));
    // Having no ad is not a denied reward, so only the NoAd panel may open.
    EXPECT_FALSE(g().shown("Denied"));
  }
}

TEST_F(RewardedTest, ARewardWhoseSceneIsGoneReachesNobody) {
  startUp(Net::Max);
  g().playReal(1);
  g().object("Offer").setActive(true);
  g().play(6.1);
  g().frames(2);
  ASSERT_TRUE(screen().busy());
  // The new Menu has its own objects with the same names, so a reward delivered by name would show
  // up in its Granted.
  g()->loadScene("Menu");  // the scene that asked is replaced while its ad plays
  g().frames(2);
  finish(true);
  g().frames(3);
  // Shows that the ad's close did reach Trovix, so Granted staying hidden is not just an event
  // that never came.
  EXPECT_TRUE(logged("Trovix: RewardedAdHidden event received."));
  EXPECT_FALSE(g().shown("Granted")) << "the new scene's offer asked for nothing";
}

}  // namespace
}  // namespace ads
