// The command line and the play-script word and duration syntax.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/game_types.h"
#include "app/script/script_words.h"

namespace app {
namespace {

// Builds an argv as main would get it, with the program name in slot 0. `words` is taken by value
// because argv needs writable characters; the pointers die with this call.
bool parse(std::vector<std::string> words, CommandLine& out, std::string& error) {
  words.insert(words.begin(), "pawprint");
  std::vector<char*> argv;
  // Pointers are taken only once the insert is done, since growing the vector could move the
  // strings.
  for (auto& w : words) argv.push_back(w.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(CommandLine, ReadsTheFlagsOfEachCommand) {
  CommandLine c;
  std::string error;
  // The -300 shows that a value may begin with a dash without being read as a flag. Each parse
  // here fills a fresh CommandLine, so no setting carries over from the one before.
  ASSERT_TRUE(parse({"play", "--seed", "42", "--utc-offset", "-300", "a.play", "b.play"}, c, error))
      << error;
  EXPECT_EQ(c.command, "play");
  EXPECT_EQ(c.seed, 42u);
  EXPECT_EQ(c.utcOffsetMinutes, -300);
  EXPECT_EQ(c.files, (std::vector<std::string>{"a.play", "b.play"}));

  CommandLine g;
  // With no command word the command becomes "game".
  ASSERT_TRUE(parse({"--window", "1024x600", "--profile", "kid"}, g, error)) << error;
  EXPECT_EQ(g.command, "game");
  EXPECT_EQ(g.windowWidth, 1024);
  EXPECT_EQ(g.windowHeight, 600);
  EXPECT_EQ(g.profile, "kid");
  // An offset that was not given stays empty, which keeps it apart from a given offset of 0.
  EXPECT_FALSE(g.utcOffsetMinutes);

  CommandLine v;
  // Two words fold into the one command "story-verify"; the mode and level stay plain text in
  // `files`, in the order given.
  ASSERT_TRUE(parse({"story", "verify", "YardMode", "3", "--scenes", "s", "--verbose"}, v, error))
      << error;
  EXPECT_EQ(v.command, "story-verify");
  EXPECT_EQ(v.files, (std::vector<std::string>{"YardMode", "3"}));
  EXPECT_EQ(v.scenesFolder, "s");
  EXPECT_TRUE(v.verbose);
}

struct BadFlags {
  std::vector<std::string> words;
  const char* message;
};

TEST(CommandLine, BadFlagsNameTheFault) {
  // 10x10 is well formed but still refused, so the form alone is not enough; 9000 minutes would be
  // 150 hours. The last row shows that --colliders belongs to validate: without that command it is
  // an unknown flag.
  const BadFlags cases[] = {
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed"}, "--seed needs a value"},
      {{"--window", "big"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "10x10"}, "--window needs WIDTHxHEIGHT"},
      {{"--utc-offset", "9000"}, "--utc-offset needs minutes"},
      {{"--after", "soon"}, "--after needs a number of seconds"},
      {{"--colour"}, "unknown flag \"--colour\""},
      {{"play"}, "play needs at least one script file"},
      {{"story"}, "story needs a tool: story verify [MODE] [LEVEL]"},
      {{"story", "check"}, "story needs a tool"},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--platform", "network"}, "--platform needs KEY=VALUE, got \"network\""},
      {{"--platform", "=offline"}, "--platform needs KEY=VALUE"},
      {{"validate", "--colliders", "make"}, "--colliders needs report, add FILE or remove FILE"},
      {{"validate", "--colliders", "add"}, "--colliders add needs a value"},
      {{"--colliders", "report"}, "unknown flag \"--colliders\""},
  };
  for (const auto& c : cases) {
    CommandLine out;
    std::string error;
    EXPECT_FALSE(parse(c.words, out, error));
    // `message` is only a piece of the error, so a row may leave out the tail.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(CommandLine, HelpListsTheScriptCommandsForPlay) {
  struct Case {
    std::vector<std::string> words;
    bool listsCommands;
  };
  // A bare "play" is an error for want of a script, yet "play --help" parses: asking for help
  // lifts that demand.
  const Case cases[] = {
      {{"play", "--help"}, true},
      {{"play", "-h", "a.play"}, true},
      {{"--help"}, false},
      {{"validate", "--help"}, false},
  };
  for (const auto& c : cases) {
    CommandLine out;
    std::string error;
    ASSERT_TRUE(parse(c.words, out, error)) << c.words.back() << ": " << error;
    EXPECT_TRUE(out.help);
    const std::string text = helpText(out);
    EXPECT_NE(text.find("usage:"), std::string::npos);
    // The leading newline ties each command to the start of a line. Comparing found with expected
    // also checks that the other help texts leave the commands out.
    for (const char* command : {"\ntap PATH", "\nexpect inactive PATH", "\nwait-scene"})
      EXPECT_EQ(text.find(command) != std::string::npos, c.listsCommands) << command << text;
  }
}

TEST(CommandLine, PlatformSettingsAreCheckedAgainstTheKnownKeys) {
  registerGameTypes();
  CommandLine c;
  std::string error;
  // "network" is given twice and the last value wins. The split is at the first "=", so the value
  // of remote.value.Msg is "a=b".
  ASSERT_TRUE(parse({"--platform", "network=offline", "--platform", "remote.value.Msg=a=b",
                     "--platform", "network=reachable"},
                    c, error))
      << error;
  EXPECT_EQ(c.platformSettings, (std::map<std::string, std::string>{{"network", "reachable"},
                                                                    {"remote.value.Msg", "a=b"}}));
  EXPECT_TRUE(checkPlatformSettings(c, error)) << error;
  for (const char* bad : {"network=down", "no.such=1"}) {
    CommandLine wrong;
    // Parsing looks only at the KEY=VALUE form; whether the key and value are known is decided by
    // the separate check that follows.
    ASSERT_TRUE(parse({"--platform", bad}, wrong, error));
    EXPECT_FALSE(checkPlatformSettings(wrong, error)) << bad;
    // rfind from position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(error.rfind(std::string("--platform ") + bad + ": ", 0), 0u) << error;
  }
  // `error` still holds the text of the last pass, so "no.such=1" has to stay last in the list.
  EXPECT_NE(error.find("unknown platform setting \"no.such\"; known:"), std::string::npos);
}

TEST(PlayScriptSyntax, WordsAndQuotes) {
  std::vector<std::string> words;
  std::string error;
  // The escaped quotes become part of the word, the outer ones go, and everything from the # on is
  // dropped.
  ASSERT_TRUE(
      script::splitWords(R"(expect text Canvas/Title "Hello \"cat\"" # comment)", words, error));
  EXPECT_EQ(words, (std::vector<std::string>{"expect", "text", "Canvas/Title", "Hello \"cat\""}));
  EXPECT_FALSE(script::splitWords(R"(expect text X "open)", words, error));
  EXPECT_EQ(error, "unclosed quote");
}

TEST(PlayScriptSyntax, Durations) {
  // Units add up: +1h30m is 3600 + 1800 = 5400. In +250ms the "ms" must be read as one unit, not
  // as minutes.
  const std::pair<const char*, double> good[] = {{"+30h", 30 * 3600.0},
                                                 {"-2d", -2 * 86400.0},
                                                 {"+1h30m", 5400.0},
                                                 {"+90s", 90.0},
                                                 {"+250ms", 0.25}};
  for (auto& [text, seconds] : good) {
    double out = 0;
    EXPECT_TRUE(script::parseDuration(text, out)) << text;
    EXPECT_DOUBLE_EQ(out, seconds) << text;
  }
  // In order: no sign, no digits, an unknown unit, nothing after the sign, and a last number
  // without a unit.
  for (const char* bad : {"30h", "+h", "+3x", "+", "+1h2"}) {
    double out = 0;
    EXPECT_FALSE(script::parseDuration(bad, out)) << bad;
  }
}

}  // namespace
}  // namespace app
