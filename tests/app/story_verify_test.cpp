// The walkthrough grammar, and `pawprint story verify` over copies of the shipped scenes with
// one level's walkthrough broken: each fault fails the level and says why.
#include "app/story_verify.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "../support/scenes_copy.h"
#include "app/game_types.h"
#include "app/story_verify_walkthrough.h"

namespace app {
namespace {

using testing_support::ScenesCopy;
using Kind = WalkthroughStep::Kind;

// Checks how walkthrough steps are parsed and what a story verify run reports. The step tests give
// parseStep one line of text at a time and look at the filled step or the error. The run tests
// hand runStoryVerify a scenes folder and arguments, then read its return value and the text it
// printed: 0 for levels that complete, 1 for a level that fails, 2 for arguments it refuses. Tests
// that need a faulty level edit a ScenesCopy, the others read the shipped folder. Every test calls
// registerGameTypes before anything else.
struct GoodStep {
  const char* text;
  Kind kind;
  const char* target;
  double seconds;
};

TEST(WalkthroughSteps, ReadEveryForm) {
  registerGameTypes();  // the key table
  // A move-to without SECONDS gets 20, and forms that take no time leave seconds at 0. Quotes keep
  // a name with a space together, so key "Left Shift" yields the single target Left Shift. For
  // drag only the first name, Box, is compared.
  const GoodStep cases[] = {
      {"move-to Sofa", Kind::MoveTo, "Sofa", 20},
      {"move-to Kitchen/Bowl 4.5", Kind::MoveTo, "Kitchen/Bowl", 4.5},
      {"jump-to Table 3", Kind::JumpTo, "Table", 3},
      {"look 0.5 -1 2", Kind::Look, "", 2},
      {"jump", Kind::Jump, "", 0},
      {"act", Kind::Act, "", 0},
      {"continue", Kind::Continue, "", 0},
      {"skip", Kind::Skip, "", 0},
      {"drag Box Corner", Kind::Drag, "Box", 0},
      {"tap HUD/PauseButton", Kind::Tap, "HUD/PauseButton", 0},
      {"key \"Left Shift\"", Kind::Key, "Left Shift", 0},
      {"wait 1.5", Kind::Wait, "", 1.5},
  };
  for (const auto& c : cases) {
    WalkthroughStep step;
    std::string error;
    // A form that does not parse ends the test here, since the fields of its step would mean
    // nothing.
    ASSERT_TRUE(parseStep(c.text, step, error)) << c.text << ": " << error;
    EXPECT_EQ(step.kind, c.kind) << c.text;
    EXPECT_EQ(step.target, c.target) << c.text;
    EXPECT_DOUBLE_EQ(step.seconds, c.seconds) << c.text;
  }
  // The table has no columns for X and Y, so the look step is parsed once more to see that they
  // land in x and y, apart from the 2 seconds.
  WalkthroughStep look;
  std::string error;
  ASSERT_TRUE(parseStep("look 0.5 -1 2", look, error));
  EXPECT_DOUBLE_EQ(look.x, 0.5);
  EXPECT_DOUBLE_EQ(look.y, -1);
}

TEST(WalkthroughSteps, BadStepsSayTheForm) {
  registerGameTypes();
  // Each message is only a part of the expected error. The shortest time differs by form: 0.1 s
  // for move-to, 0.02 s for look, 0 for wait. "look 2 0 1" is wrong only in X, "look 0 0 0" only
  // in its time.
  const std::pair<const char*, const char*> cases[] = {
      {"", "an empty step"},
      {"walk Sofa", "unknown step \"walk\"; steps:\n    move-to NAME [SECONDS]"},
      {"move-to", "usage: move-to NAME [SECONDS]"},
      {"move-to Sofa soon", "SECONDS is a number from 0.1 to 600, got \"soon\""},
      {"look 2 0 1", "X and Y are numbers from -1 to 1"},
      {"look 0 0 0", "SECONDS is a number from 0.02 to 600"},
      {"jump twice", "usage: jump"},
      {"drag Box", "usage: drag OBJECT POINT"},
      {"key Q", "the game uses no key \"Q\""},
      {"wait -1", "usage: wait SECONDS (SECONDS is a number from 0 to 600"},
      {"tap \"HUD", "quote"},
  };
  for (const auto& [text, message] : cases) {
    WalkthroughStep step;
    std::string error;
    EXPECT_FALSE(parseStep(text, step, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
  }
}

// A copy of the shipped scenes whose first house level has `walkthrough` in place of its own
// (the first "Walkthrough" component of the file).
void putWalkthrough(const ScenesCopy& scenes, const std::string& walkthrough) {
  std::string text = scenes.read("HouseMode.json");
  const size_t type = text.find("\"type\": \"Walkthrough\"");
  // Returns from this helper only, so the calling test would go on with an unchanged copy, though
  // already marked as failed.
  ASSERT_NE(type, std::string::npos);
  // The component is cut out from the nearest brace before its type to the first one after it.
  // This holds only while the shipped component has no nested object, because an inner brace would
  // end the cut too early. The + 1 takes the closing brace along, so the new text must bring both
  // of its own.
  const size_t from = text.rfind('{', type);
  const size_t to = text.find('}', type);
  scenes.write("HouseMode.json", text.replace(from, to + 1 - from, walkthrough));
}

// The way through the first house level, as its walkthrough has it.
#define ROUTE R"("move-to FirstRing", "wait 3.5", "move-to TableSide", "jump-to GoalZone 3")"

// The walkthrough text stands in for the whole component, braces included, so a case can also put
// a component of another type there.
struct BrokenLevel {
  const char* what;
  const char* walkthrough;  // replaces level 0's
  const char* message;
};

TEST(StoryVerify, ABrokenWalkthroughFailsItsLevelAndSaysWhy) {
  registerGameTypes();
  // ROUTE is a string literal and joins the raw strings beside it into one JSON text. By itself it
  // stops short of the result panel; the cases that need a finished level add "act". The lone
  // "act" of the unknown device case would fail too, as an earlier case shows, yet the message
  // about the device must still appear.
  const BrokenLevel cases[] = {
      {"no walkthrough", R"({"type": "DelayTriggerEvent"})",
       "Levels/Level0 has no walkthrough (a \"Walkthrough\" component with \"steps\")"},
      {"no steps", R"({"type": "Walkthrough"})", "the walkthrough has no steps"},
      {"a bad step", R"({"type": "Walkthrough", "steps": ["move-to FirstRing", "fly"]})",
       "step 2 \"fly\": unknown step \"fly\""},
      {"an unknown object", R"({"type": "Walkthrough", "steps": ["move-to Nowhere"]})",
       "step 1 \"move-to Nowhere\": no object \"Nowhere\" under Levels/Level0"},
      {"out of reach in time", R"({"type": "Walkthrough", "steps": ["move-to FirstRing 0.2"]})",
       "step 1 \"move-to FirstRing 0.2\": not reached: 1.33 m away, the cat at (-6.87, 0.02, "
       "2.20), after 0.2 s"},
      {"the jump left out",
       R"({"type": "Walkthrough", "steps": ["move-to FirstRing", "wait 3.5", "move-to GoalZone 3"]})",
       "step 3 \"move-to GoalZone 3\": not reached:"},
      {"the last step missing", R"({"type": "Walkthrough", "steps": [)" ROUTE R"(]})",
       "no result panel 10.0 s after the last step"},
      {"a control that is not there", R"({"type": "Walkthrough", "steps": ["act"]})",
       "step 1 \"act\": \"HUD/ActionButton\" is inactive"},
      {"a skip without a cutscene", R"({"type": "Walkthrough", "steps": ["skip"]})",
       "step 1 \"skip\": no cutscene is running"},
      {"a device it does not meet",
       R"({"type": "Walkthrough", "devices": ["dialogue"], "steps": [)" ROUTE R"(, "act"]})",
       "the walkthrough lists devices the play did not meet: 1 dialogue(s) listed, 0 met"},
      {"an unknown device",
       R"({"type": "Walkthrough", "devices": ["explosion"], "steps": ["act"]})",
       "Levels/Level0 lists the device \"explosion\" (known: cutscene, dialogue, focus)"},
      {"fail steps that do not fail",
       R"({"type": "Walkthrough", "steps": [)" ROUTE R"(, "act"], "failSteps": ["wait 1"]})",
       "the fail steps: the level did not fail"},
      {"fail steps that complete",
       R"({"type": "Walkthrough", "steps": [)" ROUTE R"(, "act"], "failSteps": [)" ROUTE
       R"(, "act"]})",
       "the fail steps: the level completed"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one broken walkthrough never carries over into the next.
    ScenesCopy scenes;
    putWalkthrough(scenes, c.walkthrough);
    StoryVerifySettings settings;
    settings.scenesFolder = scenes.folder.string();
    // Plays only level 0, the one whose walkthrough was replaced.
    settings.arguments = {"HouseMode", "0"};
    std::ostringstream out;
    EXPECT_EQ(runStoryVerify(settings, out), 1) << c.what << "\n" << out.str();
    EXPECT_NE(out.str().find(c.message), std::string::npos) << c.what << "\n" << out.str();
    // Whatever the fault, the output must also name the level where the run failed.
    EXPECT_NE(out.str().find("first level that fails: HouseMode level 0"), std::string::npos)
        << c.what << "\n"
        << out.str();
  }
}

TEST(StoryVerify, ALevelPlayedThroughPrintsItsLine) {
  registerGameTypes();
  StoryVerifySettings settings;
  settings.scenesFolder = PAWPRINT_SOURCE_DIR "/scenes";
  // The mode is given by its number here: 0 selects HouseMode, as the expected line shows.
  settings.arguments = {"0", "0"};
  std::ostringstream out;
  EXPECT_EQ(runStoryVerify(settings, out), 0) << out.str();
  EXPECT_NE(out.str().find("HouseMode level 0: completed in "), std::string::npos) << out.str();
  // The level's fail steps are played as well and reported on the same line. Their time is matched
  // to the tenth of a second, so a scene change that moves the failure breaks this test, while the
  // completion time is left open.
  EXPECT_NE(out.str().find("; fail steps: failed in 90.0 s"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("1 level played in "), std::string::npos) << out.str();
}

TEST(StoryVerify, ACutsceneIsWatchedOnceAndSkippedOnce) {
  registerGameTypes();
  StoryVerifySettings settings;
  settings.scenesFolder = PAWPRINT_SOURCE_DIR "/scenes";
  settings.arguments = {"HouseMode", "1"};
  std::ostringstream out;
  EXPECT_EQ(runStoryVerify(settings, out), 0) << out.str();
  // The two groups capture the completion times of the watched and the skipped play.
  const std::regex line(
      "HouseMode level 1: completed in ([0-9.]+) s; cutscenes 1, dialogues 1, focus shots 1; "
      "skipping the cutscenes: completed in ([0-9.]+) s\n");
  std::smatch times;
  // The matches in times point into this string, so it has to be a named variable that outlives
  // them.
  const std::string text = out.str();
  ASSERT_TRUE(std::regex_search(text, times, line)) << text;
  // The skip saves all but the last second of the six and a half the cutscene lasts.
  const double watched = std::stod(times[1]), skipped = std::stod(times[2]);
  // Accepts a saving from 4.4 to 5.6 s. By the figures above, 6.5 - 1 = 5.5 s lies near the upper
  // end.
  EXPECT_NEAR(watched - skipped, 5.0, 0.6) << text;
}

// A cutscene whose events object goes off before its end: watched, it ends before the ribbon
// flies out; skipped, the jump lands past that moment, with the ribbon out. The level completes
// both ways, but not in the same state.
TEST(StoryVerify, ASkipThatLeavesTheLevelOtherwiseFailsIt) {
  registerGameTypes();
  ScenesCopy scenes;
  // The target line is part of the pattern so that only this object's clip is shortened, from 6.5
  // to 3 s. The indentation has to match the shipped file exactly; if the text is not found, the
  // test stops here instead of playing an unchanged level.
  ASSERT_TRUE(scenes.replace("HouseMode.json",
                             "\"target\": \"Levels/Level1/Cutscene/Events\",\n"
                             "                        \"clips\": [{\"start\": 0, \"end\": 6.5}]",
                             "\"target\": \"Levels/Level1/Cutscene/Events\",\n"
                             "                        \"clips\": [{\"start\": 0, \"end\": 3}]"));
  StoryVerifySettings settings;
  settings.scenesFolder = scenes.folder.string();
  settings.arguments = {"HouseMode", "1"};
  std::ostringstream out;
  EXPECT_EQ(runStoryVerify(settings, out), 1) << out.str();
  EXPECT_NE(out.str().find("skipping the cutscenes: after the skip Levels/Level1/Ribbon is on, "
                           "the watched cutscene left it off"),
            std::string::npos)
      << out.str();
}

TEST(StoryVerify, BadArgumentsSayWhatIsExpected) {
  registerGameTypes();
  // One case for each kind of refusal: a mode that is neither a name nor a number, a level that is
  // no number, and one argument too many.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"Garden"}, "unknown mode \"Garden\" (HouseMode or 0, YardMode or 1)"},
      {{"HouseMode", "first"}, "LEVEL is a level number from 0, got \"first\""},
      {{"HouseMode", "1", "2"}, "story verify takes [MODE] [LEVEL]"},
  };
  for (const auto& [arguments, message] : cases) {
    StoryVerifySettings settings;
    settings.scenesFolder = PAWPRINT_SOURCE_DIR "/scenes";
    settings.arguments = arguments;
    std::ostringstream out;
    // Returns 2, not 1, which keeps a mistyped command apart from a level that fails.
    EXPECT_EQ(runStoryVerify(settings, out), 2) << message;
    EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
  }
  // 12 is a well-formed level number, so the arguments are accepted and the level itself fails,
  // with 1. The scene's 10 levels are numbered 0 to 9.
  StoryVerifySettings beyond;
  beyond.scenesFolder = PAWPRINT_SOURCE_DIR "/scenes";
  beyond.arguments = {"HouseMode", "12"};
  std::ostringstream out;
  EXPECT_EQ(runStoryVerify(beyond, out), 1);
  EXPECT_NE(out.str().find("HouseMode level 12: NOT completed"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("the scene has 10 levels"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace app
