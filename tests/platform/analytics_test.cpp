// The analytics stand-in: the service's naming rules, typed ordered parameters kept in the
// profile's analytics.db with their times, and the dependency check answered on its own thread.
#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "../support/game_engine.h"
#include "platform/platform_settings.h"

namespace platform {
namespace {

// Checks the analytics service from its naming rules up to the database file in the profile. The
// name test calls the rule functions directly; the others log events through the service and read
// them back with events(), or open the file with SQLite. Several tests restart the game on the
// same profile to separate what a run remembers from what stays on disk. The dependency tests look
// at when the answer comes, on which thread, and what a bad answer does to logging.
TEST(AnalyticsNames, FollowTheServicesRules) {
  struct Case {
    std::string name;
    // A part of the expected message, not the whole of it.
    const char* problem;  // empty: valid
  };
  const Case events[] = {
      {"MainMenu_PlayBtnClick", ""},
      {"D0_Inter_Imp", ""},
      {"Mode_Sel_1_", ""},
      {"ad_impression", ""},
      {std::string(40, 'a'), ""},
      {std::string(41, 'a'), "the name has 41 characters, more than 40"},
      {"", "the name is empty"},
      {"0_level", "does not start with a letter"},
      {"_level", "does not start with a letter"},
      {"Rewarded Inter NOT Complete..User closed rewarded Ad before complete.",
       "the name has 69 characters, more than 40"},
      {"Rewarded Inter", "the character ' '"},
      {"level-3", "the character '-'"},
      {"firebase_thing", "the prefix \"firebase_\" is reserved"},
      {"ga_session", "the prefix \"ga_\" is reserved"},
      {"google_x", "the prefix \"google_\" is reserved"},
      {"session_start", "\"session_start\" is a name the service logs itself"},
      {"first_open", "is a name the service logs itself"},
  };
  for (const auto& c : events) {
    const std::string problem = eventNameProblem(c.name);
    // Valid names need an exact comparison, since a search for an empty text succeeds in any
    // message. A name that breaks several rules reports one of them: the 69 character name also
    // has spaces, but its length is what is named.
    if (*c.problem == 0)
      EXPECT_EQ(problem, "") << c.name;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
  }
  // Reserved event names are fine as parameter names; the prefixes are not.
  EXPECT_EQ(parameterNameProblem("session_start"), "");
  // The prefix and character rules hold for parameters too.
  EXPECT_NE(parameterNameProblem("ga_x"), "");
  EXPECT_NE(parameterNameProblem("Level No"), "");
}

// Gives each test a game with a profile folder, which lasts across game.restart(). The service is
// looked up on each call, so no test holds a reference from before a restart.
class AnalyticsTest : public testing::Test {
 protected:
  AnalyticsService& service() { return game->system<AnalyticsService>(); }
  testsupport::GameEngine game{testsupport::GameEngine::WithProfile{}};
};

TEST_F(AnalyticsTest, KeepsTypedParametersInOrderWithTheirTimesInTheProfile) {
  // Time passes first so that the recorded times differ from zero.
  game.playReal(2.5);
  // One parameter of each type, with LevelNo sent twice: duplicates are kept, and in the order
  // given.
  const std::vector<Parameter> sent = {{"Placeholder", std::string("MainMenu")},
                                       {"LevelNo", int64_t{-1}},
                                       {"Revenue", 1.25},
                                       {"LevelNo", int64_t{-1}}};
  ASSERT_TRUE(service().logEvent("AdImpression", sent).accepted);
  ASSERT_TRUE(service().logEvent("MainMenu_PlayBtnClick").accepted);
  game.frame();
  EXPECT_TRUE(service().onDisk());
  EXPECT_TRUE(std::filesystem::exists(game.profile() / "analytics.db"));

  const auto events = service().events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "AdImpression");
  // Compares names, types, values and order in one go.
  EXPECT_EQ(events[0].parameters, sent);
  EXPECT_NEAR(events[0].gameSeconds, 2.5, 0.02);
  EXPECT_NEAR(events[0].realSeconds, 2.5, 0.02);
  // The clock has moved on by the one frame played since the call, 17 ms in whole milliseconds.
  EXPECT_EQ(events[0].utcMillis, game->clock().utcMillis() - 17);  // one frame before
  EXPECT_TRUE(events[1].parameters.empty());
  EXPECT_EQ(events[0].parameters[2].text(), "1.25");
  EXPECT_EQ(events[0].parameters[1].text(), "-1");

  // The next run reads only its own events; the queue on disk still holds the earlier ones.
  game.restart();
  EXPECT_TRUE(service().events().empty());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((game.profile() / "analytics.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM parameters", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // The first event's four parameters, the repeated one included; the second event had none.
  EXPECT_EQ(sqlite3_column_int(count, 0), 4);
  // The statement has to be finalized first, or sqlite3_close refuses to close the connection.
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(AnalyticsTest, ForgetSeenStartsTheListAfresh) {
  service().logEvent("One");
  service().forgetSeen();
  service().logEvent("Two");
  // No frame has run since the calls, so events() must already include what was just logged.
  const auto events = service().events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "Two");
}

TEST_F(AnalyticsTest, RefusesBadNamesWholeAndDropsBadParameters) {
  const LogResult refused = service().logEvent("Bad name.");
  // A bad event name refuses the whole event, while a bad parameter further down costs only
  // itself.
  EXPECT_FALSE(refused.accepted);
  EXPECT_NE(refused.problem.find("event \"Bad name.\" refused: the name has the character ' '"),
            std::string::npos)
      << refused.problem;

  std::vector<Parameter> parameters = {
      {"ga_x", int64_t{1}}, {"Long", std::string(101, 'x')}, {"Fine", std::string(100, 'x')}};
  // Thirty more on top of three. The two bad ones take no place, so the 25 kept are Fine and P0 to
  // P23, and P24 is the first over the limit.
  for (int i = 0; i < 30; ++i) parameters.push_back({"P" + std::to_string(i), int64_t{i}});
  const LogResult kept = service().logEvent("Many", parameters);
  // An accepted event can still carry a problem text, so accepted alone does not mean that
  // everything was kept.
  EXPECT_TRUE(kept.accepted);
  EXPECT_NE(kept.problem.find("parameter \"ga_x\" dropped"), std::string::npos) << kept.problem;
  EXPECT_NE(kept.problem.find("parameter \"Long\" dropped: its text has more than 100"),
            std::string::npos);
  EXPECT_NE(kept.problem.find("parameter \"P24\" dropped: more than 25 parameters"),
            std::string::npos);
  const auto events = service().events();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].parameters.size(), 25u);
  EXPECT_EQ(events[0].parameters[0].name, "Fine");
  EXPECT_EQ(events[0].parameters[24].name, "P23");
}

TEST_F(AnalyticsTest, UnavailableDependenciesAreReportedAndRefuseEvents) {
  game.set("analytics.dependencies", "unavailable");
  std::optional<DependencyStatus> status;
  service().checkAndFixDependencies([&](DependencyStatus s) { status = s; });
  game.frame();
  // Stops here if no answer came, before the empty optional is read.
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, DependencyStatus::UnavailableMissing);
  EXPECT_STREQ(dependencyStatusName(*status), "UnavailableMissing");
  EXPECT_FALSE(service().logEvent("MainMenu_PlayBtnClick").accepted);
  EXPECT_TRUE(service().events().empty());
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersOnTheServicesThreadOrTheMainOne) {
  for (const char* threads : {"worker", "main"}) {
    game.set("analytics.threads", threads);
    std::thread::id answeredOn;
    std::optional<DependencyStatus> status;
    service().checkAndFixDependencies([&](DependencyStatus s) {
      answeredOn = std::this_thread::get_id();
      status = s;
    });
    // The answer must not come inside the call in either mode, so callers can finish their own
    // setup first.
    EXPECT_FALSE(status) << "answered inside the call";
    game.frame();
    ASSERT_TRUE(status) << threads;
    EXPECT_EQ(*status, DependencyStatus::Available);
    // Both sides are true for "main" and false for "worker", so one comparison covers both modes.
    EXPECT_EQ(answeredOn == std::this_thread::get_id(), std::string(threads) == "main") << threads;
  }
}

TEST(AnalyticsStore, WithoutAProfileTheQueueIsInMemory) {
  testsupport::GameEngine game;
  auto& service = game->system<AnalyticsService>();
  // An engine made without a profile has no folder to write to, yet events are still kept for the
  // run.
  EXPECT_FALSE(service.onDisk());
  service.logEvent("Kept");
  game.frame();
  ASSERT_EQ(service.events().size(), 1u);
}

TEST(AnalyticsStore, ADamagedQueueIsMovedAsideAndAFreshOneStarts) {
  testsupport::GameEngine game{testsupport::GameEngine::WithProfile{}};
  game->system<AnalyticsService>().logEvent("Before");
  game.frame();
  game.restart();  // this run never opens the queue, so the file can be damaged under it
  // The temporary stream closes at the end of this statement, so the damaged text is in the file
  // before the restart.
  std::ofstream(game.profile() / "analytics.db", std::ios::trunc) << "not a database at all";
  // SQLite could otherwise replay a leftover write-ahead log over the damaged file.
  std::filesystem::remove(game.profile() / "analytics.db-wal");
  game.restart();
  auto& service = game->system<AnalyticsService>();
  EXPECT_TRUE(service.onDisk());
  EXPECT_TRUE(service.logEvent("After").accepted);
  game.frame();
  ASSERT_EQ(service.events().size(), 1u);
  bool movedAside = false;
  // rfind from position 0 tests for a prefix, as the rest of the name is not fixed here.
  for (const auto& entry : std::filesystem::directory_iterator(game.profile()))
    movedAside |= entry.path().filename().string().rfind("analytics.db.damaged-", 0) == 0;
  EXPECT_TRUE(movedAside);
  EXPECT_TRUE(engine::Log::instance().contains("analytics.db cannot be used"));
}

}  // namespace
}  // namespace platform
