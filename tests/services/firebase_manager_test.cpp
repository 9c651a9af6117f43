// The analytics and remote-configuration manager over the stand-ins: session counting, the
// defaults and their order, FetchComplete and what it sets, the getters, the event guards and
// formats, the first-session rule, and the failures of start-up.
#include "services/firebase_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "../support/game_engine.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "platform/analytics.h"
#include "platform/remote_config.h"

namespace services {
namespace {

// The ad layer, recording what the manager asks of it.
struct FakeAdLayer : AdLayer {
  // Both input and output: a test fills it before start-up to set the ad layer's current values,
  // and applyRemoteSettings replaces it whole with what the manager settled on.
  RemoteSettings settings;
  // True lets start-up go on to the remote values. It turns false when the manager calls
  // stopRemoteValues, or when a test clears it beforehand.
  bool getValues = true;
  // Call counters, so a test can tell a step done once from one skipped or repeated.
  int startSignals = 0, internetChecks = 0, testUnits = 0, rvInter = 0;
  // Keeps the argument of each call in order. Comparing the whole vector checks the number of
  // calls and their values at once.
  std::vector<int> movedBack;
  std::vector<std::string> logs;

  RemoteSettings remoteSettings() const override { return settings; }
  void applyRemoteSettings(const RemoteSettings& s) override { settings = s; }
  bool getValuesFromFirebase() const override { return getValues; }
  void stopRemoteValues() override { getValues = false; }
  void log(const std::string& message) override { logs.push_back(message); }
  void useTestAdUnits() override { ++testUnits; }
  void moveLastAdShownTimeBack(int seconds) override { movedBack.push_back(seconds); }
  void enabelRVInterAds() override { ++rvInter; }
  void startOpenAds() override { ++startSignals; }
  bool isInternetAvailable() override {
    ++internetChecks;
    return true;
  }
};

bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

// Joins one engine, whose system is the manager, to one recording ad layer. A test first sets
// remote values or ad layer settings, then calls startUp(), then reads the ad layer, the log and
// the events sent.
class FirebaseManagerTest : public testing::Test {
 protected:
  // The manager needs its ad layer before InitializeFirebase, so attaching comes ahead of each
  // test body.
  void SetUp() override { manager().attach(adLayer); }
  // Looks the manager up on each call instead of holding a reference, so after restart() the tests
  // talk to the one in the engine now running.
  FirebaseManager& manager() { return game->system<FirebaseManager>(); }
  // The whole start-up, as the ad layer's consent step starts it.
  void startUp() {
    manager().InitializeFirebase();
    // The services' answers come in through the main loop, so some frames must pass before a test
    // can look at the result.
    game.frames(6);
  }
  // Stands for closing and opening the game: the stored session count survives, but the ad layer
  // has to be attached again. The ad layer belongs to the test, so its settings and counters carry
  // over.
  void restart() {
    game.restart();
    manager().attach(adLayer);
  }
  std::vector<platform::LoggedEvent> events() {
    return game->system<platform::AnalyticsService>().events();
  }
  // Expects exactly one event and returns it. With none, it reports the failure and hands back an
  // empty event instead of reading the front of an empty vector. The result points into the
  // argument, so with only(events()) it must be used within the same statement.
  const platform::LoggedEvent& only(const std::vector<platform::LoggedEvent>& sent) {
    EXPECT_EQ(sent.size(), 1u);
    static const platform::LoggedEvent none;
    return sent.empty() ? none : sent.front();
  }
  // Writes an event as its name followed by " name=value" for each parameter in order, such as
  // "Score Points=5000000000". Order and repeated names are thus part of the comparison; an event
  // without parameters is just its name.
  static std::string describe(const platform::LoggedEvent& event) {
    std::string out = event.name;
    for (const auto& p : event.parameters) out += " " + p.name + "=" + p.text();
    return out;
  }

  testsupport::GameEngine game{testsupport::GameEngine::WithProfile{}};
  FakeAdLayer adLayer;
};

TEST(RemoteIntegers, AreNarrowedIntoTheirRange) {
  struct Case {
    int64_t value;
    RemoteRange range;
    int64_t narrowed;
    bool clamped;
  };
  // Both ends of a range belong to it: 86400 passes unchanged, while 86401 becomes 86400 and is
  // marked as clamped. The value 1 << 32 would turn into 0 if it were cut to 32 bits first, so the
  // range check has to be made on the 64-bit number.
  const Case cases[] = {
      {60, kAdTimerRange, 60, false},
      {0, kAdTimerRange, 0, false},
      {86400, kAdTimerRange, 86400, false},
      {86401, kAdTimerRange, 86400, true},
      {-1, kAdTimerRange, 0, true},
      {INT64_MAX, kAdTimerRange, 86400, true},
      {INT64_MIN, kReviewLevelRange, 0, true},
      {int64_t{1} << 32, kSessionRange, kSessionRange.maximum, true},
      {7, kOpenAdWaitRange, 7, false},
      {61, kOpenAdWaitRange, 60, true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so the function must write the flag in both
    // cases; leaving it untouched fails.
    bool clamped = !c.clamped;
    EXPECT_EQ(narrowRemoteInteger(c.value, c.range, &clamped), c.narrowed) << c.value;
    EXPECT_EQ(clamped, c.clamped) << c.value;
  }
}

TEST_F(FirebaseManagerTest, CountsSessionsInTheStoreOncePerRun) {
  startUp();
  EXPECT_EQ(manager().SDKsessionNumber, 1);
  EXPECT_EQ(game->store().GetInt("SDKsessionNumber"), 1);
  EXPECT_TRUE(logged("User Session No is 1"));
  manager().InitializeFirebase();  // start-up runs once per run
  EXPECT_EQ(manager().SDKsessionNumber, 1);
  restart();
  startUp();
  // The second run reads the stored 1 and goes on to 2, which shows that the count lives in the
  // store and not in the manager.
  EXPECT_EQ(manager().SDKsessionNumber, 2);
  EXPECT_TRUE(logged("User Session No is 2"));
}

TEST_F(FirebaseManagerTest, AStoredCountOutOfRangeIsMendedNotCarriedOn) {
  // Each pair is the stored count and the one that follows. A negative count is taken as 0 and
  // then raised, so -3 gives 1; INT_MAX stays where it is, since adding one would overflow.
  const std::pair<int, int> cases[] = {{4, 5}, {-3, 1}, {INT_MAX, INT_MAX}};
  for (const auto& [stored, next] : cases) {
    game->store().SetInt("SDKsessionNumber", stored);
    // Called directly because InitializeFirebase counts once per run, while this test needs three
    // counts in a single run.
    manager().updateSessionNumber();
    EXPECT_EQ(manager().SDKsessionNumber, next) << stored;
    EXPECT_EQ(game->store().GetInt("SDKsessionNumber"), next) << stored;
  }
  EXPECT_TRUE(logged("stored SDKsessionNumber -3 is negative; counting sessions from 0"));
}

TEST_F(FirebaseManagerTest, OpenAdsWaitForTheirSessionNumber) {
  game.set("remote.value.SDKSessionNumberToShowOpenAdFrom", "3");
  // One entry per session, with the threshold at 3: sessions 1 and 2 are refused, 3 and 4 are
  // allowed, so the threshold session itself already shows open ads.
  for (const bool expected : {false, false, true, true}) {
    startUp();
    EXPECT_EQ(manager().shouldShowOpenAdsBasedOnSessionNo(), expected)
        << "session " << manager().SDKsessionNumber;
    // Without a restart the next startUp() would not count a new session, and the loop would stay
    // at session 1.
    restart();
  }
  EXPECT_TRUE(logged("OpenAds are Disabled because of Session Numbers."));
  EXPECT_TRUE(logged("Session Check Matched for OpenAds. Should Show OpenAds."));
}

TEST_F(FirebaseManagerTest, RegistersTheDefaultsInOrderWithTheAdLayersCurrentValues) {
  // These three values turn up in the expected list as its first, seventh and sixteenth entries,
  // which shows that the defaults are read from the ad layer when start-up runs.
  adLayer.settings.EnableLogs = false;
  adLayer.settings.adTimerInter = 12;
  adLayer.settings.EnableNoInternetCheck = true;
  std::vector<std::string> hookSaw;
  // Takes two hooks, one for the defaults and one for after the values are applied; either may be
  // null. Here only the first is given, and it must be set before startUp() runs it.
  manager().setFirebaseRemoteValuesGameLogicFN(
      [&](RemoteDefaults& defaults) {
        // The keys are copied before the hook adds its own, so hookSaw holds the 21 built-in keys
        // and the final list has 22.
        for (const auto& [key, value] : defaults) hookSaw.push_back(key);
        defaults.set("Var1", int32_t{2});
      },
      nullptr);
  startUp();
  std::vector<std::string> keys, texts;
  for (const auto& [key, value] : manager().defaults) {
    keys.push_back(key);
    texts.push_back(platform::remoteText(value));
  }
  // The order is part of the check: a new default must be added here at the place where it is
  // registered, and its text at the same place in the values below.
  const std::vector<std::string> order = {"SDKEnableLogs",
                                          "SDKDoubleBannerAds",
                                          "SDKEnableOpenAds",
                                          "SDKMultipleOpenAds",
                                          "SDKTestMode",
                                          "SDKEnableQualityControl",
                                          "SDK_adTimerInter",
                                          "SDKEnableInAppReview",
                                          "SDKisBannerAdaptive",
                                          "SDKEnableFirebaseLogs",
                                          "SDKmaxWaitToShowOpenAd",
                                          "UserReviewLevelNo",
                                          "SDKisBannerAdmob",
                                          "SDKisOpenAdsAdmob",
                                          "SDKEnableForceUpdate",
                                          "SDKEnableNoInternetCheck",
                                          "SDKSessionNumberToShowOpenAdFrom",
                                          "SDKareIntertitialsAdmob",
                                          "SDKareRewardedAdmob",
                                          "isRVInterAdmob",
                                          "isBannerCollapseable"};
  EXPECT_EQ(hookSaw, order);
  std::vector<std::string> withHook = order;
  withHook.push_back("Var1");
  EXPECT_EQ(keys, withHook);
  const std::vector<std::string> values = {"false", "false", "true",  "false", "false", "false",
                                           "12",    "true",  "true",  "true",  "7",     "5",
                                           "false", "false", "false", "true",  "0",     "false",
                                           "false", "false", "false", "2"};
  EXPECT_EQ(texts, values);
  // The text "12" would look the same for another number type, so the stored type is checked as
  // well.
  EXPECT_TRUE(std::holds_alternative<int32_t>(*manager().defaults.find("SDK_adTimerInter")));
  EXPECT_TRUE(logged("Custom Default Values Set."));
}

TEST_F(FirebaseManagerTest, WithoutServerValuesEveryFieldEndsAtItsRegisteredDefault) {
  // Before start-up no default is registered, so the getter returns the caller's 99. The same call
  // after start-up gives the registered 5.
  EXPECT_EQ(manager().getRemoteLong("UserReviewLevelNo", 99), 99) << "before start-up";
  // The default registered for SDKTestMode is false and does not follow this setting, so start-up
  // switches test mode off and asks for no test ad units.
  adLayer.settings.isTestModeEnabled = true;  // a development build
  startUp();
  ASSERT_TRUE(manager().valuesApplied());
  const RemoteSettings& s = adLayer.settings;
  EXPECT_EQ(s.UserReviewLevelNo, 5);
  EXPECT_EQ(s.maxWaitToShowOpenAd, 7.0f);
  EXPECT_FALSE(s.isTestModeEnabled);
  EXPECT_EQ(s.adTimerInter, 0);
  EXPECT_TRUE(s.enableFirebaseLogs);
  EXPECT_TRUE(s.EnableOpenAds);
  EXPECT_EQ(manager().SDKSessionNumberToShowOpenAdFrom, 0);
  EXPECT_EQ(adLayer.testUnits, 0);
  EXPECT_EQ(adLayer.rvInter, 0);
  // The last ad time is moved back by adTimerInter seconds, and the call is made even when that is
  // 0.
  EXPECT_EQ(adLayer.movedBack, std::vector<int>{0});
  EXPECT_EQ(adLayer.startSignals, 1);
  EXPECT_EQ(adLayer.internetChecks, 1);
  EXPECT_EQ(manager().getRemoteLong("UserReviewLevelNo", 99), 5);
  // A key with neither a server value nor a registered default still gives the caller's fallback
  // after start-up.
  EXPECT_EQ(manager().getRemoteLong("NoSuchKey", 99), 99);
  EXPECT_TRUE(logged("FirebaseFetchData:Complete: EnableLogs:True"));
  EXPECT_TRUE(logged("Setting LAST at Fetch Complete."));
}

// Shows the two ways a bad value is handled. A whole number outside its range is moved to the
// nearest end, while text that is not of the expected type is ignored and the default stays. Each
// case leaves its own log line.
TEST_F(FirebaseManagerTest, ServerValuesLandInTheirFieldsNarrowedAndChecked) {
  game.set("remote.value.SDK_adTimerInter", "60");
  game.set("remote.value.SDKmaxWaitToShowOpenAd", "99999999999");
  game.set("remote.value.UserReviewLevelNo", "-4");
  game.set("remote.value.SDKEnableFirebaseLogs", "false");
  game.set("remote.value.SDKTestMode", "true");
  game.set("remote.value.isRVInterAdmob", "1");
  game.set("remote.value.SDKisBannerAdmob", "maybe");
  game.set("remote.value.SDKSessionNumberToShowOpenAdFrom", "2.5");
  std::vector<std::string> order;
  // The hook records whether adTimerInter already holds the server's 60, so it proves both that it
  // ran once and that it ran after the values reached the ad layer.
  manager().setFirebaseRemoteValuesGameLogicFN(nullptr, [&] {
    order.push_back(adLayer.settings.adTimerInter == 60 ? "hook after values" : "hook too early");
  });
  startUp();
  const RemoteSettings& s = adLayer.settings;
  EXPECT_EQ(s.adTimerInter, 60);
  EXPECT_EQ(s.maxWaitToShowOpenAd, 60.0f);
  EXPECT_EQ(s.UserReviewLevelNo, 0);
  EXPECT_FALSE(s.enableFirebaseLogs);
  EXPECT_TRUE(s.isTestModeEnabled);
  EXPECT_TRUE(s.isRVInterAdmob);
  EXPECT_FALSE(s.isBannerAdmob) << "a value that is no boolean leaves the default";
  // "2.5" is neither rounded nor cut to 2; it is ignored, and the registered default of 0 remains.
  EXPECT_EQ(manager().SDKSessionNumberToShowOpenAdFrom, 0);
  EXPECT_EQ(order, std::vector<std::string>{"hook after values"});
  // Test mode and the rewarded interstitial switch were both turned on by the server, and each
  // leads to one call on the ad layer. The "1" counts as true just as "true" does.
  EXPECT_EQ(adLayer.testUnits, 1);
  EXPECT_EQ(adLayer.rvInter, 1);
  EXPECT_EQ(adLayer.movedBack, std::vector<int>{60});
  EXPECT_TRUE(logged("remote value SDKmaxWaitToShowOpenAd=99999999999 is outside 0..60; using 60"));
  EXPECT_TRUE(logged("remote value UserReviewLevelNo=-4 is outside 0..100000; using 0"));
  EXPECT_TRUE(logged("remote value SDKisBannerAdmob=\"maybe\" is not a boolean; it is ignored"));
  EXPECT_TRUE(
      logged("remote value SDKSessionNumberToShowOpenAdFrom=\"2.5\" is not a whole number; it is "
             "ignored"));
  // The getters read the same active values, typed.
  EXPECT_EQ(manager().getRemoteLong("SDK_adTimerInter", 0), 60);
  // One stored value is read as a whole number, a double and text, so the conversion happens in
  // the getter.
  EXPECT_EQ(manager().getValueDouble("SDK_adTimerInter", 0), 60.0);
  EXPECT_EQ(manager().getValueString("SDK_adTimerInter", ""), "60");
  EXPECT_FALSE(manager().getRemoteValuebool("SDKEnableFirebaseLogs", true));
  // The registered default of this key is false, so the true can only come from the caller's
  // argument. A getter thus falls back differently from the settings field, which kept its
  // default.
  EXPECT_TRUE(manager().getRemoteValuebool("SDKisBannerAdmob", true)) << "bad value: the fallback";
}

TEST_F(FirebaseManagerTest, AFailedFetchStillCompletesOnTheDefaults) {
  // The server has a value ready, so the 0 found later shows that a failed fetch lets none of it
  // through.
  game.set("remote.value.SDK_adTimerInter", "60");
  game.set("remote.fetch", "fail");
  startUp();
  // A failure still counts as completion: the defaults are applied and the ads are started, so the
  // game does not wait for a server that gave no answer.
  EXPECT_TRUE(manager().valuesApplied());
  EXPECT_EQ(adLayer.settings.adTimerInter, 0);
  EXPECT_EQ(adLayer.startSignals, 1);
  EXPECT_TRUE(logged("Remote values could not be fetched (the server did not answer)"));
}

TEST_F(FirebaseManagerTest, WithoutRemoteValuesAnalyticsWorksAndStartUpGoesOnUnfetched) {
  // Set before start-up, which then skips the fetch. The 60 below must therefore not reach the
  // settings.
  adLayer.getValues = false;
  game.set("remote.value.SDK_adTimerInter", "60");
  // Empty until the forwarder is called, so a call with false can be told from no call at all.
  std::optional<bool> attribution;
  manager().forwarders.startAttribution = [&](bool firebase) { attribution = firebase; };
  startUp();
  EXPECT_TRUE(manager().isFirebaseOkToUse());
  EXPECT_FALSE(manager().valuesApplied());
  EXPECT_EQ(adLayer.startSignals, 1) << "the start-up scene is still left";
  EXPECT_EQ(adLayer.internetChecks, 1);
  EXPECT_EQ(attribution, true);
  EXPECT_EQ(adLayer.settings.adTimerInter, 0) << "the settings stay as they are";
  // The fallback 9 differs from the default 0 on purpose: getting 0 shows that the defaults are
  // registered even though nothing is fetched.
  EXPECT_EQ(manager().getRemoteLong("SDK_adTimerInter", 9), 0) << "the registered default";
  manager().logEvent("MainMenu_PlayBtnClick");
  EXPECT_EQ(only(events()).name, "MainMenu_PlayBtnClick");
}

TEST_F(FirebaseManagerTest, UnavailableDependenciesStartTheAdsWithoutAnyAnalytics) {
  game.set("analytics.dependencies", "unavailable");
  std::optional<bool> attribution;
  manager().forwarders.startAttribution = [&](bool firebase) { attribution = firebase; };
  startUp();
  EXPECT_TRUE(logged("Could not resolve all Firebase dependencies: UnavailableMissing"));
  // The manager itself called stopRemoteValues here; the fake starts with true and the test does
  // not touch it.
  EXPECT_FALSE(adLayer.getValues);
  EXPECT_EQ(adLayer.startSignals, 1);
  EXPECT_EQ(adLayer.internetChecks, 1);
  // Attribution is started in this case too, but is told that Firebase does not work.
  EXPECT_EQ(attribution, false);
  EXPECT_FALSE(manager().isFirebaseOkToUse());
  manager().logEvent("MainMenu_PlayBtnClick");
  manager().logAdRevenue({"net", "unit", 0.5}, "INTER");
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(logged("Firebase is not Ready to use for Analytics."));
  // The answer is the caller's 3 and not the default of 5, so no default is in force when the
  // dependencies are unavailable.
  EXPECT_EQ(manager().getRemoteLong("UserReviewLevelNo", 3), 3);
}

TEST_F(FirebaseManagerTest, CustomEventsPassTwoGuardsInOrder) {
  std::vector<std::string> forwarded;
  manager().forwarders.simpleEvent = [&](const std::string& n) { forwarded.push_back(n); };
  // Sent before start-up, so the readiness guard stops it. The second guard, the custom log
  // switch, is reached only once start-up is done.
  manager().logEvent("Early");
  manager().logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 3,
                                LevelFailReason::NotApplicable);
  EXPECT_TRUE(logged("Firebase is not Ready to use for Analytics."));
  EXPECT_TRUE(logged("Firebase has issues cannot log Event."));
  EXPECT_EQ(manager().currentLevelNumber, 3) << "the level is kept before the guards";
  startUp();
  EXPECT_TRUE(events().empty()) << "dropped events are not queued";

  adLayer.settings.enableFirebaseLogs = false;
  manager().logEvent("Off");
  manager().logAdRevenue({"net", "unit", 0.5}, "INTER");
  EXPECT_TRUE(logged("Firebase Custom Logs are Disabled. No Custom event will be logged."));
  EXPECT_EQ(only(events()).name, "ad_impression") << "revenue is sent whatever the switch says";
  // The simple event forwarder is called ahead of both guards, so it gets names that analytics
  // drops. The level and revenue events do not go through it.
  EXPECT_EQ(forwarded, (std::vector<std::string>{"Early", "Off"}));
}

// Runs a table of sends against one started manager and compares each event as text.
TEST_F(FirebaseManagerTest, EventsCarryTheirParametersInTheirFormats) {
  startUp();
  auto& analytics = game->system<platform::AnalyticsService>();
  struct Case {
    std::function<void(FirebaseManager&)> send;
    const char* sent;
  };
  // The order of the cases matters. The LevelFailed case leaves level 4 and type Boss in the
  // manager, and the ad cases after it expect both; moved ahead of it, they would fail.
  const Case cases[] = {
      {[](FirebaseManager& m) { m.logEvent("MainMenu_PlayBtnClick"); }, "MainMenu_PlayBtnClick"},
      {[](FirebaseManager& m) {
         // A parameter is sent when its name and value are both present. With an empty value or an
         // empty name, as in the cases that follow, the event goes out without it.
         m.logEventWithStringValueParameter("SDKInfo", "Version", "Trovix_2_6");
       },
       "SDKInfo Version=Trovix_2_6"},
      {[](FirebaseManager& m) { m.logEventWithStringValueParameter("SDKInfo", "Version", ""); },
       "SDKInfo"},
      {[](FirebaseManager& m) { m.logEventWithIntValueParameter("Score", "Points", 5000000000); },
       "Score Points=5000000000"},
      {[](FirebaseManager& m) { m.logEventWithIntValueParameter("Score", "", 5); }, "Score"},
      {[](FirebaseManager& m) {
         // The failure reason is added as a third parameter after the type and the number of the
         // level.
         m.logLevelProgression(LevelStatus::LevelFailed, LevelType::Boss, 4,
                               LevelFailReason::OutOfTime);
       },
       "LevelFailed LevelType=Boss LevelNo=4 LevelFailReason=OutOfTime"},
      {[](FirebaseManager& m) {
         // A request has no ad data yet, so null is accepted and the unknown fields read N.A; the
         // currency is still USD. LevelNo appears twice in the event, and the text expects both.
         m.logMaxAdData(AdStatus::AdRequest, AdFormats::RewardedVideo, "MainMenu", nullptr);
       },
       "AdRequest Placeholder=N.A LevelNo=4 AdSource=N.A AdPlatform=Max AdUnitName=N.A "
       "Currency=USD Revenue=N.A LevelNo=4 LevelType=Boss AdFormat=RewardedVideo"},
      {[](FirebaseManager& m) {
         const MaxAdInfo info{"AppLovin", "unit-7", 0.0125};
         m.logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, "Gameplay", &info);
       },
       "AdPaid Placeholder=Gameplay LevelNo=4 AdSource=AppLovin AdPlatform=Max "
       "AdUnitName=unit-7 Currency=USD Revenue=0.0125 LevelNo=4 LevelType=Boss "
       "AdFormat=Interestitial"},
      {[](FirebaseManager& m) {
         // Micros are divided by a million in single precision, so 1234567 is sent as
         // 1.2345670461654663. The currency comes from the value, where MAX events send USD.
         const AdmobAdValue value{1234567, "EUR"};
         m.logAdmobData(AdStatus::AdPaid, AdFormats::Banner, "MainMenu", &value);
       },
       "AdPaid Placeholder=MainMenu LevelNo=4 AdSource=N.A AdPlatform=Admob AdUnitName=N.A "
       "Currency=EUR Revenue=1.2345670461654663 LevelNo=4 LevelType=Boss AdFormat=Banner"},
      {[](FirebaseManager& m) {
         // An empty placement is sent as it is and not replaced by N.A. Without data the AdMob
         // currency is N.A, unlike the USD of a MAX request.
         m.logAdmobData(AdStatus::AdRequest, AdFormats::OpenAd, "", nullptr);
       },
       "AdRequest Placeholder= LevelNo=4 AdSource=N.A AdPlatform=Admob AdUnitName=N.A "
       "Currency=N.A Revenue=N.A LevelNo=4 LevelType=Boss AdFormat=OpenAd"},
      {[](FirebaseManager& m) {
         m.logAdRevenue({"Mintegral", "unit-9", 0.5}, "REWARDED");
       },
       "ad_impression ad_platform=AppLovin ad_source=Mintegral ad_unit_name=unit-9 "
       "ad_format=REWARDED value=0.5 currency=USD"},
  };
  for (const auto& c : cases) {
    // Clears what earlier cases sent, since only() expects a single event.
    analytics.forgetSeen();
    c.send(manager());
    EXPECT_EQ(describe(only(events())), c.sent);
  }
  // Ad data missing where it is needed: dropped with a line, never a crash.
  analytics.forgetSeen();
  // Null data is accepted for a request only among the statuses tried here: an impression or a
  // paid event without it is dropped before it reaches the service.
  manager().logMaxAdData(AdStatus::AdImpression, AdFormats::Banner, "MainMenu", nullptr);
  manager().logAdmobData(AdStatus::AdPaid, AdFormats::Banner, "MainMenu", nullptr);
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(logged("Critical Issue Found, Max Data is Null and AdStatus is no Requesting."));
  EXPECT_TRUE(logged("Critical Issue Found, Admob Data is Null and AdStatus is AdPaid."));
  // A name the service refuses is logged by the game, not lost in silence.
  manager().logEvent("Rewarded Inter NOT Complete..User closed rewarded Ad before complete.");
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(
      logged("analytics: event \"Rewarded Inter NOT Complete..User closed rewarded Ad "
             "before complete.\" refused: the name has 69 characters, more than 40"));
}

TEST_F(FirebaseManagerTest, PaidImpressionsOfTheFirstSessionAlsoSendTheirD0Event) {
  startUp();
  // Sends one impression for each of the six formats and returns the names of the events that came
  // out, starting from an empty list so it can be used again in the second session.
  auto impressions = [&] {
    game->system<platform::AnalyticsService>().forgetSeen();
    for (auto format : {AdFormats::Interestitial, AdFormats::RewardedVideo, AdFormats::Banner,
                        AdFormats::MedRect, AdFormats::OpenAd, AdFormats::RewardedInterestitial})
      manager().logFirstSessionImpression(format);
    std::vector<std::string> names;
    for (const auto& e : events()) names.push_back(e.name);
    return names;
  };
  // Six formats give five events: the banner and the medium rectangle share one name, and the
  // rewarded interstitial has none.
  EXPECT_EQ(impressions(), (std::vector<std::string>{"D0_Inter_Imp", "D0_RV_Imp", "D0_Banner_Imp",
                                                     "D0_Banner_Imp", "D0_OpenAd_Imp"}));
  restart();
  startUp();
  EXPECT_EQ(manager().SDKsessionNumber, 2);
  // The session count is now 2, so the same six calls send nothing.
  EXPECT_TRUE(impressions().empty());
}

// One start-up and a few events; what the service kept, with the game time of each.
std::vector<std::string> scenario(testsupport::GameEngine& game, FakeAdLayer& adLayer,
                                  const char* threads, bool waitForServices) {
  // All settings go in before InitializeFirebase, so they hold from the first request of the run.
  game.set("analytics.threads", threads);
  game.set("remote.value.SDK_adTimerInter", "45");
  game.set("remote.latency", "0.5");
  auto& manager = game->system<FirebaseManager>();
  manager.attach(adLayer);
  // Both services are set alike. With waiting on, a worker run and a main thread run are expected
  // to match to the frame; with it off, the worker goes on at its own pace.
  game->system<platform::AnalyticsService>().callbacks().waitForCallbacks = waitForServices;
  game->system<platform::RemoteConfigService>().callbacks().waitForCallbacks = waitForServices;
  manager.InitializeFirebase();
  // The limit of 600 frames ends the loop if the answer does not come, so the test fails at the
  // check below instead of hanging.
  for (int frame = 0; frame < 600 && !manager.valuesApplied(); ++frame) {
    game.frame();
    // Frames alone would pass too quickly for a free-running worker. The pause gives it real time,
    // at least 0.12 seconds over all 600 frames.
    if (!waitForServices) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(manager.valuesApplied()) << threads;
  manager.logEvent("MainMenu_PlayBtnClick");
  manager.logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 0,
                              LevelFailReason::NotApplicable);
  game.frame();
  std::vector<std::string> out;
  for (const auto& e : game->system<platform::AnalyticsService>().events()) {
    std::string line = e.name;
    for (const auto& p : e.parameters) line += " " + p.name + "=" + p.text();
    // The game time is added only when the run waits for its services, because otherwise the frame
    // on which an answer lands can differ between runs.
    if (waitForServices) line += " @" + std::to_string(e.gameSeconds);
    out.push_back(line);
  }
  // Adds the applied setting as a last line, so comparing two runs also compares what the fetch
  // brought in.
  out.push_back("adTimerInter=" + std::to_string(adLayer.settings.adTimerInter));
  return out;
}

TEST(FirebaseManagerThreads, WorkerAndMainThreadRunsGiveTheSameEvents) {
  // Each run has its own engine and ad layer, so neither can see the other's events or settings.
  testsupport::GameEngine worker, main;
  FakeAdLayer workerAds, mainAds;
  const auto onWorker = scenario(worker, workerAds, "worker", true);
  const auto onMain = scenario(main, mainAds, "main", true);
  EXPECT_EQ(onWorker, onMain);
  // Two events and the settings line. This also keeps two runs that both sent nothing from passing
  // as equal, and shows that start-up sends no event of its own.
  EXPECT_EQ(onWorker.size(), 3u);
  EXPECT_EQ(onWorker.back(), "adTimerInter=45");
  // With the services' threads running free alongside the frames, the answers still arrive
  // through the main loop and end in the same state (only the frame they land on may differ).
  testsupport::GameEngine freeRunning, reference;
  FakeAdLayer freeAds, referenceAds;
  EXPECT_EQ(scenario(freeRunning, freeAds, "worker", false),
            scenario(reference, referenceAds, "main", false));
}

}  // namespace
}  // namespace services
