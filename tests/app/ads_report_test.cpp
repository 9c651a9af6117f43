// The ad report: what it counts where, its figures, bad events and bad files named, and the
// command line and output of `pawprint ads report` over a real queue.
#include "app/ads_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../support/game_engine.h"
#include "app/command_line.h"
#include "platform/analytics.h"

namespace app {
namespace {

using platform::LoggedEvent;
using platform::Parameter;

// Puts the three common parameters in a fixed order, with AdPlatform at index 1, and appends the
// rest. The test for bad events removes or overwrites that index, so the order must not change.
LoggedEvent adEvent(const std::string& name, const std::string& network, const std::string& format,
                    const std::string& placement, std::vector<Parameter> more = {}) {
  // Counts on across all tests in the process, so IDs never repeat but depend on which tests ran
  // before. Compare against the event's own id, not a fixed number.
  static int64_t id = 0;
  LoggedEvent e;
  e.id = ++id;
  e.name = name;
  e.parameters = {{"Placeholder", placement}, {"AdPlatform", network}, {"AdFormat", format}};
  for (auto& p : more) e.parameters.push_back(std::move(p));
  return e;
}

// The amount is for one event, not per thousand impressions; the report does that scaling.
LoggedEvent paid(const std::string& network, const std::string& placement, double revenue,
                 const std::string& currency, const std::string& format = "Interestitial") {
  return adEvent("AdPaid", network, format, placement,
                 {{"Currency", currency}, {"Revenue", revenue}});
}

// For events that should all be accepted: a refusal is recorded as a failure with its reason, and
// the remaining events are still added.
AdReport build(const std::vector<LoggedEvent>& events) {
  AdReportBuilder builder;
  std::string error;
  for (const auto& e : events) EXPECT_TRUE(builder.add(e, error)) << error;
  return builder.finish();
}

// The events go into separate rows: requests, fills and failed loads under the placement "*",
// since no placement is known while loading, and the rest under the placement each event names.
TEST(AdReport, CountsLoadsPerFormatAndShowsPerPlacement) {
  std::vector<LoggedEvent> events;
  for (int i = 0; i < 5; ++i) events.push_back(adEvent("AdRequest", "Max", "Interestitial", "N.A"));
  for (int i = 0; i < 3; ++i) events.push_back(adEvent("AdLoaded", "Max", "Interestitial", "N.A"));
  events.push_back(adEvent("AdLoadFailed", "Max", "Interestitial", "N.A"));
  for (const char* placement : {"MainMenu", "MainMenu", "Gameplay"})
    events.push_back(adEvent("AdImpression", "Max", "Interestitial", placement));
  events.push_back(adEvent("AdClick", "Max", "Interestitial", "MainMenu"));
  events.push_back(adEvent("AdShowFailed", "Max", "Interestitial", "Gameplay"));
  events.push_back(adEvent("AdPacingRefused", "Max", "Interestitial", "Gameplay"));
  events.push_back(paid("Max", "MainMenu", 0.002, "USD"));
  events.push_back(paid("Max", "MainMenu", 0.004, "USD"));
  events.push_back(paid("Admob", "Gameplay", 1.5, "EUR"));
  events.push_back(paid("Admob", "Gameplay", 0.5, "USD"));
  events.push_back(adEvent("AdImpression", "Admob", "Interestitial", "Gameplay"));
  LoggedEvent other;
  other.name = "MainMenu_PlayBtnClick";
  events.push_back(other);  // not an ad event: not counted, not an error

  const AdReport report = build(events);
  // All but the button click are counted: 21 events were built, so the report says 20.
  EXPECT_EQ(report.events, static_cast<int64_t>(events.size()) - 1);
  const AdReportRow* loads = report.find("Max", "Interestitial", "*");
  ASSERT_TRUE(loads);
  EXPECT_EQ(loads->requests, 5);
  EXPECT_EQ(loads->fills, 3);
  EXPECT_EQ(loads->noFills, 1);
  // The rate is taken over answered loads: 3 fills / (3 fills + 1 failure) = 0.75. The fifth
  // request, still without an answer, does not lower it.
  EXPECT_DOUBLE_EQ(loads->fillRate(), 0.75);
  const AdReportRow* menu = report.find("Max", "Interestitial", "MainMenu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->impressions, 2);
  EXPECT_EQ(menu->clicks, 1);
  EXPECT_DOUBLE_EQ(menu->revenue.at("USD"), 0.006);
  // Revenue per thousand impressions: 0.006 USD / 2 impressions * 1000 = 3.
  EXPECT_DOUBLE_EQ(menu->ecpm(), 3);
  const AdReportRow* gameplay = report.find("Max", "Interestitial", "Gameplay");
  ASSERT_TRUE(gameplay);
  EXPECT_EQ(gameplay->showFailures, 1);
  EXPECT_EQ(gameplay->pacingRefusals, 1);
  // A negative figure stands for "not known", which keeps it apart from a real value of 0. It is
  // used for missing revenue, for mixed currencies and for a fill rate without answered loads.
  EXPECT_LT(gameplay->ecpm(), 0) << "no revenue";
  const AdReportRow* admob = report.find("Admob", "Interestitial", "Gameplay");
  ASSERT_TRUE(admob);
  EXPECT_EQ(admob->revenue.size(), 2u);
  EXPECT_LT(admob->ecpm(), 0) << "two currencies have no one eCPM";
  EXPECT_LT(AdReportRow{}.fillRate(), 0) << "no load answered";
}

TEST(AdReport, ABadAdEventIsNamedByItsNumberAndWhatIsWrong) {
  struct Case {
    LoggedEvent event;
    const char* error;
  };
  LoggedEvent noPlatform = adEvent("AdImpression", "Max", "OpenAd", "default");
  // Index 1 is AdPlatform, as adEvent lays the parameters out; the next event keeps that parameter
  // but gives it a number.
  noPlatform.parameters.erase(noPlatform.parameters.begin() + 1);
  LoggedEvent numberPlatform = adEvent("AdClick", "Max", "OpenAd", "default");
  numberPlatform.parameters[1].value = int64_t{3};
  // Each event has one fault, and the expected text names the parameter along with the value
  // found, or says that the parameter is missing.
  const Case cases[] = {
      {noPlatform, "\"AdImpression\": no AdPlatform parameter"},
      {numberPlatform, "\"AdClick\": AdPlatform is 3, not a text"},
      {adEvent("AdLoaded", "Unity", "OpenAd", ""), "AdPlatform \"Unity\" is neither Max nor Admob"},
      {adEvent("AdRequest", "Max", "Poster", ""), "AdFormat \"Poster\" is not an ad format"},
      {adEvent("AdPaid", "Max", "OpenAd", "default", {{"Currency", "USD"}, {"Revenue", "N.A"}}),
       "\"AdPaid\": Revenue is \"N.A\", not a number"},
      {adEvent("AdPaid", "Max", "OpenAd", "default", {{"Revenue", 0.1}}),
       "\"AdPaid\": no Currency parameter"},
  };
  for (const Case& c : cases) {
    AdReportBuilder builder;
    std::string error;
    EXPECT_FALSE(builder.add(c.event, error)) << c.error;
    // The space after the number matters: without it, looking for event 1 would also match event
    // 12.
    EXPECT_NE(error.find("event " + std::to_string(c.event.id) + " "), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The game writes its analytics queue into its own profile folder, and the report is run on the
// same folder through --data-dir, going through the real command-line parser.
class AdReportFile : public testing::Test {
 protected:
  std::string folder() const { return game.profile().string(); }
  std::string queue() const { return folder() + "/analytics.db"; }
  // `pawprint ads report ARGS...`: the exit status, with what it printed.
  int run(std::vector<std::string> words) {
    words.insert(words.begin(), {"pawprint", "ads", "report"});
    std::vector<char*> argv;
    // These pointers reach into the strings of `words`, so the vector must not change until
    // parsing and the report are done.
    for (auto& w : words) argv.push_back(w.data());
    CommandLine options;
    std::string error;
    EXPECT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error))
        << error;
    // Emptied for each run, so that the checks after it see only what that run printed.
    out.str("");
    err.str("");
    return runAdsReport(options, out, err);
  }

  testsupport::GameEngine game{testsupport::GameEngine::WithProfile{}};
  std::ostringstream out, err;
};

// Only name and parameters are handed to the service, so the IDs that adEvent gave out are not
// used here. The report reads the file while the game is still running.
TEST_F(AdReportFile, ReadsTheQueueAGameWroteAsTextOrJson) {
  auto& analytics = game->system<platform::AnalyticsService>();
  const std::vector<LoggedEvent> sent = {adEvent("AdRequest", "Max", "OpenAd", "N.A"),
                                         adEvent("AdLoaded", "Max", "OpenAd", "N.A"),
                                         adEvent("AdImpression", "Max", "OpenAd", "OnResume"),
                                         paid("Max", "OnResume", 0.25, "USD", "OpenAd")};
  for (const auto& e : sent) analytics.logEvent(e.name, e.parameters);
  game.frames(1);

  ASSERT_EQ(run({"--data-dir", folder()}), 0) << err.str();
  // The spacing is part of the expected text, so a change to the column widths fails here.
  EXPECT_NE(out.str().find("Max      OpenAd  * (loads)  1         1      1.000"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("OnResume"), std::string::npos);

  ASSERT_EQ(run({"--data-dir", folder(), "--json"}), 0) << err.str();
  const auto json = nlohmann::json::parse(out.str());
  // Four events make two rows, with the loads row first. The impression earned 0.25 USD, so its
  // eCPM is 0.25 / 1 * 1000 = 250. A figure that is negative in the C++ row, such as the fill rate
  // without loads, becomes null in JSON.
  EXPECT_EQ(json["events"], 4);
  ASSERT_EQ(json["rows"].size(), 2u);
  EXPECT_EQ(json["rows"][0]["placement"], "*");
  EXPECT_EQ(json["rows"][0]["fillRate"], 1.0);
  EXPECT_EQ(json["rows"][1]["revenue"]["USD"], 0.25);
  EXPECT_EQ(json["rows"][1]["ecpm"], 250.0);
  EXPECT_TRUE(json["rows"][1]["fillRate"].is_null());
}

TEST_F(AdReportFile, ABadFileOrBadDataIsAnErrorNamingTheFileAndLeavesItAlone) {
  auto& analytics = game->system<platform::AnalyticsService>();
  // Currency is missing as well, yet the message is about Revenue: the unreadable amount is what
  // gets reported.
  analytics.logEvent("AdPaid", {{"AdPlatform", "Max"}, {"AdFormat", "OpenAd"}, {"Revenue", "x"}});
  game.frames(1);
  EXPECT_EQ(run({"--data-dir", folder()}), 1);
  // The number is the event's place in this new queue, which is why it can be written out as 1
  // here.
  EXPECT_NE(err.str().find(queue() + ": event 1 \"AdPaid\": Revenue is \"x\""), std::string::npos)
      << err.str();

  const std::string empty = folder() + "/nothing-here";
  EXPECT_EQ(run({"--data-dir", empty}), 1);
  EXPECT_NE(err.str().find("no analytics queue at " + empty + "/analytics.db"), std::string::npos)
      << err.str();

  game.restart();  // the game's hold on its queue ends
  std::filesystem::remove(queue());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // report opens the file.
  std::ofstream(queue()) << "not a database";
  EXPECT_EQ(run({"--data-dir", folder()}), 1);
  EXPECT_NE(err.str().find(queue() + " is not an analytics queue"), std::string::npos) << err.str();
  // Reading the text back shows that the report did not replace the foreign file with an empty
  // queue of its own.
  std::ifstream kept(queue());
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "not a database");
}

TEST(AdReportCommandLine, TakesItsOwnFlagsOnly) {
  // The words live only until this call returns, so what ends up in `out` must be its own copy and
  // not point into argv.
  auto parse = [](std::vector<std::string> words, CommandLine& out, std::string& error) {
    words.insert(words.begin(), "pawprint");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
  };
  // Each attempt gets a new CommandLine, so values from an earlier parse cannot carry over. The
  // two words "ads report" come out as the single command "ads-report".
  CommandLine c;
  std::string error;
  ASSERT_TRUE(parse({"ads", "report", "--profile", "kid", "--json"}, c, error)) << error;
  EXPECT_EQ(c.command, "ads-report");
  EXPECT_EQ(c.profile, "kid");
  EXPECT_TRUE(c.json);
  CommandLine d;
  EXPECT_FALSE(parse({"ads", "show"}, d, error));
  EXPECT_EQ(error, "ads takes the word report");
  CommandLine g;
  // The flag is accepted only along with `ads report`; on its own it is refused as if it did not
  // exist.
  EXPECT_FALSE(parse({"--json"}, g, error));
  EXPECT_EQ(error, "unknown flag \"--json\"");
}

}  // namespace
}  // namespace app
