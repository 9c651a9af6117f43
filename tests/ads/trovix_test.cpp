// The ad layer's core over the stand-ins: the start-up that always leaves the start-up scene,
// once; opening the layer; show calls before it; the pacing check; the open-ad pause; the network
// check with its dialog; the logging switch; focus; scene tracking; test mode and the SDK key.
#include "ads/trovix.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "../support/game_engine.h"
#include "ads/dialogs.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/remote_config.h"
#include "services/firebase_manager.h"

namespace ads {
namespace {

// Searches the whole log kept so far, so a check that a line is absent holds only up to the moment
// of the call.
bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

// Counts lines, not occurrences: a line that holds the text twice adds one, and an empty text
// matches every line.
int logCount(const std::string& text) {
  int count = 0;
  for (const auto& line : engine::Log::instance().lines())
    if (line.text.find(text) != std::string::npos) ++count;
  return count;
}

// The start-up scene: the Trovix object with its no-network dialog; `trovixFields` adds fields.
std::string splash(const std::string& trovixFields = "") {
  // The extra fields are spliced in right after the last field of the Trovix component, so a
  // non-empty argument must begin with its own comma, as in `, "GetValuesFromFirebase": false`.
  // The dialog and both its sides start inactive, so a test that finds one shown knows that code
  // opened it.
  return R"({"objects": [
    {"name": "Trovix",
     "components": [{"type": "Trovix", "SplashSceneName": "Splash", "MainMenuSceneName": "Menu",
                     "AdmobBannerID": "scene-banner-unit",
                     "NoInternetDialog": "Trovix/NoInternetDialog")" +
         trovixFields + R"(}],
     "children": [
       {"name": "NoInternetDialog", "active": false,
        "components": [{"type": "NoInternetDialog", "landscape": "Trovix/NoInternetDialog/Landscape",
                        "portrait": "Trovix/NoInternetDialog/Portrait"}],
        "children": [{"name": "Landscape", "active": false}, {"name": "Portrait", "active": false}]}
     ]}]})";
}

// Holds an engine with three scenes but loads none of them, so a test can change settings first
// and then call boot() or startUp(). Splash carries the Trovix object, while Menu and Other are
// nearly empty places to arrive at.
class TrovixTest : public testing::Test {
 protected:
  explicit TrovixTest(const std::string& trovixFields = "")
      : game({{"Splash", splash(trovixFields)},
              {"Menu", R"({"objects": [{"name": "Menu"}]})"},
              {"Other", R"({"objects": [{"name": "Other"}]})"}}) {
    // Counts each load of the menu, not just whether it was reached, which is how a second
    // departure from the start scene would show.
    game->addSceneLoadedListener([this](engine::Scene& scene, engine::LoadMode) {
      if (scene.name == "Menu") ++menuLoads;
    });
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this function, and
  // the calling test goes on. No frame is played here, so the clock still stands where it was.
  void boot() { ASSERT_TRUE(game->loadSceneNow("Splash")); }
  // Boots and plays until the menu is the active scene (at most `seconds` of game time).
  void startUp(double seconds = 2) {
    boot();
    // The limit is counted in frames at 60 to the second: the default of 2 seconds allows 120, and
    // startUp(3) allows 180. Running out is not reported here; the checks of the calling test have
    // to notice it.
    for (int frame = 0; frame < seconds * 60 && activeScene() != "Menu"; ++frame) game.frame();
    game.frames(2);
  }
  // Gives an empty name when no scene is active, so the comparisons in the loops and checks need
  // no null test.
  std::string activeScene() { return game->activeScene() ? game->activeScene()->name : ""; }
  // Dereferences without a check, so call it only after boot(): the instance comes from the Trovix
  // object in the Splash scene. It stays usable once the menu has replaced that scene.
  Trovix& trovix() { return *Trovix::Instance(); }
  // Matches the whole event name, unlike logCount, which looks for a part of a line. Each
  // comparison adds 0 or 1.
  int eventCount(const std::string& name) {
    int count = 0;
    for (const auto& event : game->system<platform::AnalyticsService>().events())
      count += event.name == name;
    return count;
  }

  testsupport::GameEngine game;
  int menuLoads = 0;
};

// ---------------------------------------------------------------- start-up

struct StartUpCase {
  // Also becomes the test's name once everything but letters and digits is dropped, so two cases
  // must not differ in spaces or punctuation alone.
  const char* what;
  // Applied in order before the scene loads, so the services meet them from the start.
  std::vector<std::pair<std::string, std::string>> settings;
  // Passed on to splash(), so it is either empty or begins with a comma.
  const char* trovixFields;
  double waits;  // seconds of game time the start-up wait runs; 0: left as soon as it is done
  const char* line;
  // Cases that leave this out expect the values to arrive, even when they arrive long after the
  // menu has opened.
  bool fetches = true;  // remote values are applied in the end
};

// GetParam() is static and GoogleTest sets the parameter before it builds the fixture, so the
// scene text can already depend on the case here, in the constructor's initializer list.
class TrovixStartUp : public TrovixTest, public testing::WithParamInterface<StartUpCase> {
 protected:
  TrovixStartUp() : TrovixTest(GetParam().trovixFields) {}
};

// Each case runs the same course: settings, boot, the wait if there is one, the menu, then a long
// stretch for late answers. With waits = 10 the scene must still be Splash at 9.9 s and be Menu at
// 10.1 s; with waits = 0 the menu must be there within one second.
TEST_P(TrovixStartUp, LeavesTheStartSceneOnceWhateverTheServicesDo) {
  const StartUpCase& c = GetParam();
  // Must come before boot(), since loading the scene sets the start-up going.
  for (const auto& [key, value] : c.settings) game.set(key, value);
  boot();
  if (c.waits > 0) {
    game.play(c.waits - 0.1);
    EXPECT_EQ(activeScene(), "Splash") << "not before the wait ends";
  }
  // For the ten-second case this adds 0.2 to the 9.9 s already played and so steps just over the
  // limit.
  game.play(c.waits > 0 ? 0.2 : 1);
  EXPECT_EQ(activeScene(), "Menu");
  EXPECT_TRUE(logged(c.line)) << c.line;
  // Late answers of the services (the slow fetch lands at 600 s) leave it alone.
  game.play(620);
  // Read only after the 620 s, so a fetch that lands at 600 s counts as applied although the
  // start-up had long stopped waiting for it.
  EXPECT_EQ(game->system<services::FirebaseManager>().valuesApplied(), c.fetches);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(activeScene(), "Menu");
}

// Two cases expect no remote values: the one that switches the fetch off in the scene and the one
// whose analytics dependencies are unavailable. A refused or failed consent does not stop the
// fetch, and a slow one is only overtaken by the menu.
INSTANTIATE_TEST_SUITE_P(
    EveryOutcome, TrovixStartUp,
    testing::Values(
        StartUpCase{"well", {}, "", 0, "FirebaseFetchData:Complete"},
        StartUpCase{"without consent for ads",
                    {{"consent.canRequestAds", "false"}},
                    "",
                    0,
                    "Trovix: Consent does not allow ad requests; the services start without."},
        StartUpCase{"with a consent error",
                    {{"consent.update", "error"}},
                    "",
                    0,
                    "Trovix: Error in OnConsentInfoUpdated "},
        StartUpCase{"without remote values",
                    {},
                    R"(, "GetValuesFromFirebase": false)",
                    0,
                    "Remote values are not fetched (GetValuesFromFirebase is off).",
                    false},
        StartUpCase{"without the analytics service",
                    {{"analytics.dependencies", "unavailable"}},
                    "",
                    0,
                    "Could not resolve all Firebase dependencies",
                    false},
        StartUpCase{"with a fetch that takes ten minutes",
                    {{"remote.latency", "600"}},
                    "",
                    10,
                    "Trovix: Start-up not finished after 10S; leaving the start scene."}),
    [](const testing::TestParamInfo<StartUpCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "with a consent
      // error" becomes "withaconsenterror". The cast matters because isalnum is undefined for
      // negative char values.
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// Refused consent limits the ads, not the rest of the start-up: the session number still reaches 1
// and the screen is still kept awake.
TEST_F(TrovixTest, WithoutConsentForAdsTheSessionStillCountsAndTheNetworksAreToldSo) {
  game.set("consent.canRequestAds", "false");
  startUp();
  EXPECT_FALSE(trovix().consentAllowsAds);
  EXPECT_EQ(game->system<services::FirebaseManager>().SDKsessionNumber, 1);
  EXPECT_EQ(game->system<platform::Device>().sleepTimeout(), platform::SleepTimeout::NeverSleep);
}

// The whole start-up, from consent to the opened layer, with the services answering on their own
// threads or on the main one: the same events at the same game times, the menu on the same frame.
std::vector<std::string> startUpOn(const std::string& threads) {
  // Builds its own engine instead of using the fixture, so both runs start from the same state and
  // differ only in the threads setting.
  testsupport::GameEngine game({{"Splash", splash()}, {"Menu", R"({"objects": []})"}});
  // Set before the scene loads, so that the services' first answers already come on the chosen
  // thread.
  game.set("analytics.threads", threads);
  EXPECT_TRUE(game->loadSceneNow("Splash"));
  int frames = 0;
  // The cap of 600 frames turns a start-up that never ends into a differing or wrong result
  // instead of a hanging test.
  while (game->activeScene()->name != "Menu" && frames < 600) {
    game.frame();
    ++frames;
  }
  Trovix::Instance()->initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  Trovix::Instance()->logEvent("MainMenu_PlayBtnClick");
  // The frame count is the first entry, so comparing two results also compares when the menu came,
  // not just which events were sent.
  std::vector<std::string> seen{"menu after " + std::to_string(frames) + " frames"};
  for (const auto& event : game->system<platform::AnalyticsService>().events()) {
    // Name, game time and every parameter go into one string, so a difference in any of them fails
    // the comparison and can be read in its message.
    std::string line = event.name + " @" + std::to_string(event.gameSeconds);
    for (const auto& parameter : event.parameters)
      line += " " + parameter.name + "=" + parameter.text();
    seen.push_back(line);
  }
  return seen;
}

// Equality alone would also hold if both runs had sent nothing, hence the checks on the content:
// three entries, namely the menu line, SDKInfo and the button click. The size is asserted before
// the entries are indexed.
TEST(TrovixThreads, WorkerAndMainThreadStartUpsGiveTheSameEvents) {
  const auto onWorker = startUpOn("worker");
  EXPECT_EQ(onWorker, startUpOn("main"));
  ASSERT_EQ(onWorker.size(), 3u);
  EXPECT_NE(onWorker[1].find("SDKInfo"), std::string::npos);
  EXPECT_NE(onWorker[1].find("Version=Trovix_2_6"), std::string::npos);
}

// ---------------------------------------------------------------- opening the layer

TEST_F(TrovixTest, InitTrovixOpensOnceSendsSDKInfoOnceAndCallsBackOnce) {
  // Two calls of initTrovix separate what happens once from what is repeated: the SDKInfo event,
  // the update line and the callback come once, while the version line is logged twice and the
  // banner positions follow the second call.
  startUp();
  int opened = 0;
  // Registered before the layer opens, so it has to be kept and then run by the first initTrovix,
  // but not by the second.
  trovix().setSDKInitCallback([&] { ++opened; });
  EXPECT_FALSE(trovix().isSDKInitialized());
  trovix().initTrovix(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  EXPECT_TRUE(trovix().isSDKInitialized());
  EXPECT_TRUE(trovix().SDKInitCallSent);
  EXPECT_EQ(opened, 1) << "without a banner at init too";
  EXPECT_EQ(logCount("SDK VERSION: Trovix_2_6"), 2);
  EXPECT_EQ(eventCount("SDKInfo"), 1);
  EXPECT_EQ(logCount("Trovix: App Update is Disabled."), 1);
  EXPECT_EQ(trovix().admobBannerPosition, AdmobAdPosition::Top) << "positions re-applied";
  EXPECT_EQ(trovix().maxBannerPosition, MaxBannerPosition::TopCenter);
  // A callback given once the layer is open runs at once rather than never.
  int late = 0;
  trovix().setSDKInitCallback([&] { ++late; });
  EXPECT_EQ(late, 1);
}

TEST_F(TrovixTest, QualityControlStartsAtInitWhenSwitchedOn) {
  // Has to be set before startUp(), which brings in the remote values; initTrovix then acts on
  // what they say.
  game.set("remote.value.SDKEnableQualityControl", "true");
  startUp();
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  EXPECT_TRUE(game->system<platform::QualityControl>().started());
  EXPECT_TRUE(logged("Trovix: QC Started"));
}

TEST_F(TrovixTest, ShowCallsBeforeInitAreRefusedWithTheirLineAndTheAppRuns) {
  // Covers the calls on both sides of initTrovix. Before it, each of the four show calls logs one
  // refusal and runs neither callback; after it, a rewarded call without an ad reports through the
  // fail callback.
  startUp();
  int completed = 0, failed = 0;
  const Callback complete = [&] { ++completed; };
  const Callback fail = [&] { ++failed; };
  EXPECT_FALSE(trovix().ShowInterestitial("Gameplay", nullptr));
  trovix().showRewardedVideoAds("MainMenu", complete, fail);
  trovix().showRVInter("MainMenu", complete, fail);
  trovix().showBigBanner("Gameplay", AdmobAdPosition::BottomRight, MaxAdViewPosition::BottomRight);
  EXPECT_EQ(logCount("Trovix: !!!!SDK is not Initialized. Make sure you have called init "
                     "funtion.!!!"),
            4);
  EXPECT_EQ(completed + failed, 0);
  // The placement is recorded even though the call itself was refused.
  EXPECT_EQ(trovix().Placeholder_Inter, "Gameplay");
  EXPECT_EQ(trovix().Placeholder_BigBanner, "Gameplay");
  game.frames(3);
  EXPECT_FALSE(game->quitRequested());
  // Once open, the same calls reach the formats (none has an ad yet).
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  // From here on the fail count tells the two states apart: it was 0 after the refused calls and
  // rises by one with each call that reaches a format without an ad.
  trovix().showRewardedVideoAds("MainMenu", complete, fail);
  EXPECT_EQ(failed, 1);
  trovix().showRVInter("Gameplay", complete, fail);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(trovix().Placeholder_RV, "Gameplay") << "served as a rewarded video";
  EXPECT_EQ(completed, 0);
}

// ---------------------------------------------------------------- pacing and the pause

TEST_F(TrovixTest, PacingPassesOnlyStrictlyAfterTheIntervalWhateverTheWallClock) {
  // Starting from 0 keeps the first difference exact: 30.0 - 0 is precisely 30, which must not
  // pass an interval of 30.
  boot();  // no frame yet: the monotonic clock reads exactly 0
  struct Case {
    int interval;
    double after;
    bool passes;
  };
  // Each interval is tried at its boundary and just beyond. Even an interval of 0 refuses a second
  // ad at the very same moment and passes it 0.01 s later.
  const Case cases[] = {{30, 30.0, false}, {30, 30.01, true}, {0, 0.0, false}, {0, 0.01, true}};
  for (const auto& c : cases) {
    trovix().adTimerInter = c.interval;
    // Every case measures from the present clock reading, so time that earlier cases advanced does
    // not count towards it.
    trovix().lastAdShownTime = game.clock().realSeconds();
    game.clock().advance(c.after);
    EXPECT_EQ(trovix().canShowInterBecauseOfTimeCheck(), c.passes) << c.interval << " " << c.after;
    // Only the wall clock moves: an hour back, then two hours forward, which ends an hour ahead.
    // The answer must stay as it was, so the check may rest on the monotonic clock alone.
    game.clock().shiftWall(-3600);  // the player sets the clock back an hour
    EXPECT_EQ(trovix().canShowInterBecauseOfTimeCheck(), c.passes) << "clock set back";
    game.clock().shiftWall(+7200);
    EXPECT_EQ(trovix().canShowInterBecauseOfTimeCheck(), c.passes) << "clock set forward";
  }
  // The line gives elapsed time over interval, and it is written for a refusal (30/30) as well as
  // for a pass (30.01/30).
  EXPECT_TRUE(logged("Trovix: LastAdShow Time: 30/30"));
  EXPECT_TRUE(logged("Trovix: LastAdShow Time: 30.01/30"));
}

TEST_F(TrovixTest, RemoteValuesMoveTheClockBackSoTheFirstInterstitialPasses) {
  // The start-up takes far less than 60 s here, so the check can pass with this interval only if
  // the time of the last ad was moved back when the values were applied.
  game.set("remote.value.SDK_adTimerInter", "60");
  startUp();
  EXPECT_EQ(trovix().adTimerInter, 60);
  EXPECT_TRUE(trovix().canShowInterBecauseOfTimeCheck());
}

TEST_F(TrovixTest, TheOpenAdPauseEnds15SecondsAfterTheLastReleaseStarted) {
  startUp();
  // Also starts nothing that could end a later pause: the 20 s played below are longer than a
  // release takes, and the pause still stands.
  trovix().enableOpenAdsWhichWereTemporarilyPaused();  // a release without a pause changes nothing
  EXPECT_FALSE(trovix().isOpenAdsPaused());
  trovix().pauseOpenAdsTemporarily();
  EXPECT_TRUE(trovix().isOpenAdsPaused());
  game.play(20);
  EXPECT_TRUE(trovix().isOpenAdsPaused()) << "a pause drops the release pending before it";
  trovix().enableOpenAdsWhichWereTemporarilyPaused();
  game.play(10);
  // When the 14.9 s below are over, 24.9 s have passed since the first release and only 14.9 s
  // since this one. The pause still holds then, so the count runs from the latest call; 0.2 s more
  // takes it past 15.
  trovix().enableOpenAdsWhichWereTemporarilyPaused();  // restarts the 15 s
  game.play(14.9);
  EXPECT_TRUE(trovix().isOpenAdsPaused());
  game.play(0.2);
  EXPECT_FALSE(trovix().isOpenAdsPaused());
  // The release waits in game time: a paused game holds it.
  trovix().pauseOpenAdsTemporarily();
  trovix().enableOpenAdsWhichWereTemporarilyPaused();
  // With the time scale at 0, 20 real seconds add no game time, so the release makes no progress.
  // It needs its full 15 s of game time after the scale is back at 1.
  game->time().timeScale = 0;
  game.playReal(20);
  EXPECT_TRUE(trovix().isOpenAdsPaused());
  game->time().timeScale = 1;
  game.play(15.1);
  EXPECT_FALSE(trovix().isOpenAdsPaused());
}

// Setting the flag by hand takes the place of a real banner click. Losing focus must leave both
// flag and pause alone; gaining it clears the flag, starts the 15 s release and, as the pause
// still holds, refuses the open ad.
TEST_F(TrovixTest, FocusRestartsTheReleaseAfterABannerClickAndRespectsThePause) {
  startUp();
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  trovix().isBannerClicked = true;
  trovix().pauseOpenAdsTemporarily();
  game->setFocus(false);
  EXPECT_TRUE(trovix().isBannerClicked) << "leaving for the banner's page starts no count";
  EXPECT_TRUE(logged("Trovix: App lost focus."));
  // Longer than the 15 s of a release, so the refusal on return proves that losing focus had not
  // started one.
  game.play(20);
  game->setFocus(true);
  EXPECT_FALSE(trovix().isBannerClicked);
  EXPECT_TRUE(logged("Trovix: Cannot Show Open Ads because they are Temporarily Disabled."));
  // This check must stand before the second return of focus below, which does write that line.
  EXPECT_FALSE(logged("Trovix: Checking for an Open Ad on return."));
  game.play(15.1);
  EXPECT_FALSE(trovix().isOpenAdsPaused()) << "the release the focus change started";
  // The second round, now without a pause, takes the other branch: the return leads to the check
  // for an open ad.
  game->setFocus(false);
  game->setFocus(true);
  EXPECT_TRUE(logged("Trovix: Checking for an Open Ad on return."));
}

// ---------------------------------------------------------------- the network check

TEST_F(TrovixTest, OfflineWithTheCheckOnTheDialogOpensEachTimeAndRetryClosesIt) {
  // Goes through the check switched off, switched on while offline, a retry that fails, a retry
  // that succeeds, and a second loss of the network with the device turned.
  startUp();
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  game.set("network", "offline");
  EXPECT_TRUE(trovix().isInternetAvailable()) << "the check is off: calls proceed";
  EXPECT_TRUE(logged("Trovix: No Internet Dialog is Disabled."));
  EXPECT_FALSE(game.shown("Trovix/NoInternetDialog"));

  // From here on a missing network stops the show calls and opens the dialog, instead of only
  // being logged.
  trovix().EnableNoInternetCheck = true;
  int failed = 0;
  EXPECT_FALSE(trovix().ShowInterestitial("MainMenu", nullptr));
  trovix().showRewardedVideoAds("MainMenu", nullptr, [&] { ++failed; });
  EXPECT_EQ(failed, 0) << "no callback without network";
  game.frame();
  EXPECT_TRUE(game.shown("Trovix/NoInternetDialog/Landscape"));
  // Three calls have met the missing network by now, counting the one made while the check was
  // still off.
  EXPECT_EQ(eventCount("NoInternetConnection"), 3);
  auto& dialog = game.at<NoInternetDialog>("Trovix/NoInternetDialog");
  // A retry without network is recorded as an event and leaves the dialog open.
  dialog.retry();
  EXPECT_EQ(eventCount("RetryInternetCheck"), 1);
  EXPECT_TRUE(game.shown("Trovix/NoInternetDialog/Landscape"));
  game.set("network", "reachable");
  dialog.retry();
  EXPECT_FALSE(game.shown("Trovix/NoInternetDialog"));
  EXPECT_FALSE(game.shown("Trovix/NoInternetDialog/Landscape"));
  EXPECT_TRUE(trovix().isInternetAvailable());
  EXPECT_TRUE(logged("Trovix: Network Aavailable."));
  // Lost again, in portrait: the dialog opens again, on its portrait side.
  game.set("network", "offline");
  game.set("device.orientation", "portrait");
  EXPECT_FALSE(trovix().isInternetAvailable());
  EXPECT_TRUE(game.shown("Trovix/NoInternetDialog/Portrait"));
}

TEST_F(TrovixTest, QuittingFromTheDialogSaysSoAndQuits) {
  // The dialog is still inactive at this point, as the network was never lost; its component can
  // be found and called all the same.
  startUp();
  game.at<NoInternetDialog>("Trovix/NoInternetDialog").quite();
  EXPECT_EQ(eventCount("AppQuitNoInternet"), 1);
  EXPECT_TRUE(game->quitRequested());
}

// ---------------------------------------------------------------- logging, scenes, settings

TEST_F(TrovixTest, WithLogsOffTheNoticeIsWrittenOnceAndNothingElse) {
  // Arrives with the remote values, so the switch is off by the time startUp() returns. The three
  // calls that follow would each have logged a line, yet the notice that replaces them stands in
  // the log once.
  game.set("remote.value.SDKEnableLogs", "false");
  startUp();
  EXPECT_FALSE(trovix().EnableLogs);
  trovix().log("one");
  trovix().log("two");
  trovix().canShowInterBecauseOfTimeCheck();
  EXPECT_EQ(logCount("Trovix: All Logs are Disabled"), 1);
  EXPECT_FALSE(logged("Trovix: one"));
  EXPECT_FALSE(logged("Trovix: LastAdShow Time"));
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  EXPECT_TRUE(logged("SDK VERSION: Trovix_2_6")) << "whatever the switch says";
}

TEST_F(TrovixTest, FollowsTheActiveSceneUntilSwitchedOff) {
  // Uses boot() with a single frame, not startUp(), to catch the name while Splash is still the
  // active scene.
  boot();
  game.frame();
  EXPECT_EQ(trovix().currentActiveSceneName, "Splash");
  game.play(1);
  EXPECT_EQ(trovix().currentActiveSceneName, "Menu");
  game->loadScene("Other");
  game.frame();
  EXPECT_EQ(trovix().currentActiveSceneName, "Other");
  // Tracking ends with the component disabled, and the last name is kept rather than cleared.
  trovix().setEnabled(false);
  game->loadScene("Menu");
  game.frames(2);
  EXPECT_EQ(trovix().currentActiveSceneName, "Other");
}

TEST_F(TrovixTest, TestModeNeedsADevelopmentBuildNotAFailedService) {
  // An unavailable service must not be taken for a development build: test mode stays off and the
  // banner ID remains the one from the scene data.
  game.set("analytics.dependencies", "unavailable");
  startUp();
  EXPECT_FALSE(trovix().isTestModeEnabled);
  EXPECT_EQ(trovix().AdmobBannerID, "scene-banner-unit");
}

TEST_F(TrovixTest, ADevelopmentBuildUsesTestModeUntilRemoteValuesSayOtherwise) {
  // The one-second fetch leaves a gap in which the build type alone decides, so test mode is on
  // after two frames. Once the fetch has landed, within the 1.5 s played, the registered default
  // turns it off.
  game.set("app.development", "true");
  game.set("remote.latency", "1");
  boot();
  game.frames(2);
  EXPECT_TRUE(trovix().isTestModeEnabled);
  game.play(1.5);
  EXPECT_FALSE(trovix().isTestModeEnabled) << "the registered default of SDKTestMode";
  EXPECT_EQ(trovix().AdmobBannerID, "scene-banner-unit");
  // Changing the remote value has no effect on the running game; the restart and a new start-up
  // bring it in. Test mode then also replaces the banner ID from the scene.
  game.set("remote.value.SDKTestMode", "true");
  game.clock().shiftWall(13 * 3600);
  game.restart();
  startUp(3);
  EXPECT_TRUE(trovix().isTestModeEnabled);
  EXPECT_EQ(trovix().AdmobBannerID, "ca-app-pub-3940256099942544/6300978111");
}

TEST_F(TrovixTest, TheSDKKeyComesFromOutsideTheGameAndIsNeverLogged) {
  // Environment variables belong to the whole process, so the key is removed again after
  // initTrovix to keep it from the tests that run later.
  const char* key = "placeholder-max-key-8f3a";
  ::setenv("PAWPRINT_APPLOVIN_SDK_KEY", key, 1);
  startUp();
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  ::unsetenv("PAWPRINT_APPLOVIN_SDK_KEY");
  // Shows that the key really was picked up; without this the searches below would pass even if it
  // had never been read.
  EXPECT_EQ(trovix().ApplovinSDKKey, key);
  for (const auto& line : engine::Log::instance().lines())
    EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
  for (const auto& event : game->system<platform::AnalyticsService>().events())
    for (const auto& parameter : event.parameters)
      EXPECT_EQ(parameter.text().find(key), std::string::npos) << event.name;
}

TEST(TrovixSceneData, MayNotCarryTheSDKKey) {
  // The validator must report exactly one fault, which names the field but does not repeat its
  // value, so a key pasted into a scene does not spread through the message.
  testsupport::GameEngine game({{"Splash", splash(R"(, "ApplovinSDKKey": "in-the-scene")")},
                                {"Menu", R"({"objects": []})"}});
  const auto faults = game->validateScene("Splash");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("ApplovinSDKKey"), std::string::npos) << faults[0];
  EXPECT_EQ(faults[0].find("in-the-scene"), std::string::npos) << faults[0];
}

// ---------------------------------------------------------------- the small dialogs

TEST(TrovixDialogs, ShowTheVariantOfTheOrientation) {
  // Each letter names the child that must be shown. The dialogs disagree on "landscape-right":
  // ATTDialog counts it as landscape, while NoInternetDialog and CustomATT fall back to portrait.
  struct Case {
    const char* orientation;
    const char* noInternet;
    const char* att;
    const char* customAtt;
  };
  const Case cases[] = {{"landscape-left", "L", "L", "L"},
                        {"landscape-right", "P", "L", "P"},
                        {"portrait", "P", "P", "P"}};
  const char* scene = R"({"objects": [
    {"name": "NoInternet", "components": [{"type": "NoInternetDialog", "landscape": "NoInternet/L",
                                           "portrait": "NoInternet/P"}],
     "children": [{"name": "L", "active": false}, {"name": "P", "active": false}]},
    {"name": "ATT", "components": [{"type": "ATTDialog", "landscape": "ATT/L", "portrait": "ATT/P"}],
     "children": [{"name": "L", "active": false}, {"name": "P", "active": false}]},
    {"name": "Custom", "components": [{"type": "CustomATT", "landscape": "Custom/L",
                                       "portait": "Custom/P"}],
     "children": [{"name": "L", "active": false}, {"name": "P", "active": false}]},
    {"name": "RateUs", "components": [{"type": "RateUsOrientationManager",
                                       "LandscapeDialog": "RateUs/L", "PortraitDialog": "RateUs/P"}],
     "children": [{"name": "L", "active": false}, {"name": "P", "active": false}]}]})";
  for (const auto& c : cases) {
    // A new engine for every orientation, set before the scene loads, so no side left active by an
    // earlier round can satisfy the checks.
    testsupport::GameEngine game(std::map<std::string, std::string>{{"Dialogs", scene}});
    game.set("device.orientation", c.orientation);
    ASSERT_TRUE(game->loadSceneNow("Dialogs"));
    game.frame();
    // The first entry spells out std::pair so that the braced ones after it take the same type.
    // RateUs expects "L" in every round: its landscape side shows whatever the orientation.
    for (const auto& [root, shown] : {std::pair{"NoInternet", c.noInternet},
                                      {"ATT", c.att},
                                      {"Custom", c.customAtt},
                                      {"RateUs", "L"}}) {
      // The opposite side is checked too, as a dialog that showed both would otherwise pass.
      const std::string other = std::string(shown) == "L" ? "P" : "L";
      EXPECT_TRUE(game.shown(std::string(root) + "/" + shown)) << root << " " << c.orientation;
      EXPECT_FALSE(game.shown(std::string(root) + "/" + other)) << root << " " << c.orientation;
    }
  }
}

}  // namespace
}  // namespace ads
