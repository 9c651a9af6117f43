// The script core: how lines are read and checked, and what a scripted finger, key and stick
// can and cannot do, shown by running scripts against the real game over small scenes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/window_like_host.h"
#include "app/game_types.h"
#include "app/play_script.h"
#include "app/script/script_runner.h"
#include "app/script/script_words.h"
#include "engine/engine.h"
#include "engine/input/key_names.h"
#include "engine/registry/registry.h"
#include "engine/registry/type_builder.h"
#include "platform/analytics.h"
#include "engine/ui/pointer_handler.h"

namespace app {
namespace {

// Moves its object 2 m/s along the held arrows or the move stick: something a key can move,
// until the game has its own character controller in these scenes.
class TestMover : public engine::Component {
 public:
  // The stick and the keys add up and the sum is not normalised: opposite keys cancel, and two
  // directions at once move faster than 2 m/s. Input y becomes world z, so "up" moves the object
  // along +z.
  void onFrame() override {
    const engine::Input& input = engine().input();
    engine::Vec2 direction = input.stick(engine::Input::Stick::Move);
    if (input.keyHeld(engine::action::kRight)) direction.x += 1;
    if (input.keyHeld(engine::action::kLeft)) direction.x -= 1;
    if (input.keyHeld(engine::action::kUp)) direction.y += 1;
    if (input.keyHeld(engine::action::kDown)) direction.y -= 1;
    // Scaled by the frame time, so one second held gives about 2 m at any frame rate. The
    // distances in the scripts below count on that.
    const float step = 2.0f * engine().time().deltaTime;
    transform().translate(engine::Vec3(direction.x, 0.0f, direction.y) * step);
  }
};

// Sends an ad event as the ad managers do: a repeated parameter and a float among texts.
class TestAdEvents : public engine::Component {
 public:
  // Registered as an op, so scripts reach it as `call TestAdEvents.Send`. LevelNo is there twice
  // on purpose, and Revenue has more digits than a script would write.
  void Send() {
    engine().system<platform::AnalyticsService>().logEvent(
        "AdPaid", {{"Placeholder", std::string("MainMenu")},
                   {"LevelNo", int64_t{-1}},
                   {"Revenue", 1.2345670461654663},
                   {"LevelNo", int64_t{-1}}});
  }
};

// UI positions count from the canvas centre with y up, while pointer positions count from the top
// left with y down. Under at (600, 200) is therefore hit at (960 + 600, 540 - 200) = (1560, 340).
// Popup comes after Under and so lies on top; it is see-through but still stops a finger. Faded
// and Ghost each hide a sound button inside a canvas group.
constexpr const char* kTouchScene = R"({
  "objects": [
    { "name": "Mover", "components": [ { "type": "TestMover" } ] },
    { "name": "Ads", "components": [ { "type": "TestAdEvents" } ] },
    { "name": "Post", "components": [] },
    { "name": "Canvas", "layer": 5,
      "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080] } ],
      "children": [
        { "name": "Open", "components": [
            { "type": "RectTransform", "anchoredPosition": [-600, 300], "sizeDelta": [200, 100] },
            { "type": "Image" },
            { "type": "Button", "onClick": [ { "target": "Canvas/Said", "call": "GameObject.SetActive", "arg": true } ] } ],
          "children": [ { "name": "Label", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Text", "text": "Open" } ] } ] },
        { "name": "Said", "active": false, "components": [
            { "type": "RectTransform", "sizeDelta": [10, 10] } ] },
        { "name": "Away", "components": [
            { "type": "RectTransform", "anchoredPosition": [1500, 0], "sizeDelta": [200, 100] },
            { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Off", "active": false, "components": [
            { "type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [200, 100] },
            { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Locked", "components": [
            { "type": "RectTransform", "anchoredPosition": [300, -400], "sizeDelta": [200, 100] },
            { "type": "Image" }, { "type": "Button", "interactable": false } ] },
        { "name": "Faded", "components": [
            { "type": "RectTransform", "anchoredPosition": [-300, -200], "sizeDelta": [200, 100] },
            { "type": "CanvasGroup", "alpha": 0 } ],
          "children": [ { "name": "Button", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Image" }, { "type": "Button" } ] } ] },
        { "name": "Ghost", "components": [
            { "type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [200, 100] },
            { "type": "CanvasGroup", "blocksRaycasts": false } ],
          "children": [ { "name": "Button", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Image" }, { "type": "Button" } ] } ] },
        { "name": "Under", "components": [
            { "type": "RectTransform", "anchoredPosition": [600, 200], "sizeDelta": [200, 100] },
            { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Popup", "components": [
            { "type": "RectTransform", "anchoredPosition": [600, 200], "sizeDelta": [600, 400] },
            { "type": "Image", "color": "#00000000" } ] }
      ] }
  ]
})";

// A full-screen swipe catcher as a game's touch area is: it remembers where the finger went
// down and where it let go.
class TestCatcher : public engine::Component, public engine::ui::PointerHandler {
 public:
  // Static, so a test can read them after play() has returned without reaching into the engine.
  // They outlive a run and must be reset before one; -1 means no finger came.
  static inline engine::Vec2 down{-1.0f}, up{-1.0f};
  void onPointerDown(const engine::ui::PointerEventData& event) override { down = event.position; }
  void onPointerUp(const engine::ui::PointerEventData& event) override { up = event.position; }
  bool handlesDrag() const override { return true; }
};

// A camera over two world objects: the ball under an invisible catcher, the stone also under a
// visible panel.
constexpr const char* kWorldScene = R"({
  "objects": [
    { "name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [ { "type": "Camera" } ] },
    { "name": "Ball", "position": [-2, 0, 0] },
    { "name": "Stone", "position": [2, 0, 0] },
    { "name": "Canvas", "layer": 5,
      "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080] } ],
      "children": [
        { "name": "Catcher", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Image", "color": "#00000000" }, { "type": "TestCatcher" } ] },
        { "name": "Panel", "components": [
            { "type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [500, 500] },
            { "type": "Image", "color": "#336699" } ] }
      ] }
  ]
})";

// Each test gets a folder with both scenes, and play() runs a script over them with the real
// runner and catches what it prints. The component types are registered once for the suite, as the
// scenes name them and cannot load without them.
class ScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registerGameTypes();
    // The registry is shared by the whole process and this setup can run again, for instance when
    // the tests are repeated, so each type is added only if it is not there yet.
    auto& registry = engine::Registry::global();
    if (!registry.find("TestMover")) registry.component<TestMover>("TestMover");
    if (!registry.find("TestAdEvents"))
      registry.component<TestAdEvents>("TestAdEvents").op("Send", &TestAdEvents::Send);
    if (!registry.find("TestCatcher")) registry.component<TestCatcher>("TestCatcher");
  }
  void SetUp() override {
    // The process id and the test name together keep tests apart when they run in parallel
    // processes.
    folder_ = std::filesystem::temp_directory_path() /
              ("pawprint-script-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "templates");
    std::ofstream(folder_ / "Touch.json") << kTouchScene;
    std::ofstream(folder_ / "World.json") << kWorldScene;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs a play script over the test scenes; what it printed goes to `output`.
  bool play(const std::string& text, std::string& output) {
    RunnerSettings settings;
    // `boot` without a name loads firstScene, so most scripts start in Touch; `boot World` picks
    // the other file.
    settings.scenesFolder = folder_.string();
    settings.firstScene = "Touch";
    std::ostringstream out;
    // "test.play" is the name the runner puts before its messages; the tests look for it with a
    // line number, as in "test.play:2: ".
    const bool passed = runPlayScript(text, "test.play", settings, out);
    // Replaces the old text, so a caller can reuse one string for several runs.
    output = out.str();
    return passed;
  }

  std::filesystem::path folder_;
};

TEST_F(ScriptTest, ATapReachesAVisibleControlThroughTheHitTest) {
  std::string output;
  // Said starts inactive and only the button's onClick turns it on, so the expectation shows that
  // the click arrived. The second script boots again and cannot live off the first one's result.
  EXPECT_TRUE(play("boot\ntap Canvas/Open\nexpect active Canvas/Said\n", output)) << output;
  // A tap on the label lands on its button, as a finger on the word would.
  EXPECT_TRUE(play("boot\ntap Canvas/Open/Label\nexpect active Canvas/Said\n", output)) << output;
}

TEST_F(ScriptTest, ATapFailsWhereAFingerWouldDoNothingAndSaysWhy) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Away sits at canvas x 1500, which is 960 + 1500 = 2460 in window pixels and past the 1920
  // edge. The press, release and swipe rows show that these commands check their target as tap
  // does.
  const Case cases[] = {
      {"tap Canvas/Away",
       "\"Canvas/Away\" is off screen: its centre (2460, 540) is outside the 1920x1080 window"},
      {"tap Canvas/Under", "\"Canvas/Under\" is covered at (1560, 340) by \"Canvas/Popup\""},
      {"tap Canvas/Faded/Button",
       "inside the canvas group \"Canvas/Faded\", which is fully transparent"},
      {"tap Canvas/Ghost/Button",
       "inside the canvas group \"Canvas/Ghost\", which blocks no pointer"},
      {"tap Canvas/Off", "\"Canvas/Off\" is inactive"},
      {"tap Canvas/Locked", "\"Canvas/Locked\" is not interactable"},
      {"press Canvas/Under", "is covered"},
      {"release Canvas/Under", "is covered"},
      {"swipe Canvas/Away 10 0", "is off screen"},
      {"tap Canvas/Nothing", "no object at \"Canvas/Nothing\""},
      {"pointer down 5000 5", "(5000, 5) is outside the 1920x1080 window"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_FALSE(play(std::string("boot\n") + c.line + "\n", output)) << c.line;
    EXPECT_NE(output.find(std::string("test.play:2: ") + c.line), std::string::npos) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.line << "\n" << output;
  }
}

TEST_F(ScriptTest, ASwipeOnAWorldObjectLandsOnTheCatcherAboveItButNotThroughAPanel) {
  std::string output;
  // Values from an earlier run would otherwise pass for new ones. If no finger arrives, the -1
  // left here fails the check for y near 540.
  TestCatcher::down = TestCatcher::up = engine::Vec2(-1.0f);
  EXPECT_TRUE(play("boot World\nswipe Ball 0 -100\n", output)) << output;
  // Copied because the runs further down may overwrite the static.
  const engine::Vec2 ball = TestCatcher::down;
  // Ball is at x -2 with the camera at x 0, so it shows left of the middle column, 960. Its height
  // equals the camera's, which puts it on the middle row, 540.
  EXPECT_LT(ball.x, 960.0f) << "the ball's point, left of the middle";
  EXPECT_NEAR(ball.y, 540.0f, 1.0f);
  // A negative y in `swipe` goes up the screen: from 540 to 440.
  EXPECT_NEAR(TestCatcher::up.y, ball.y - 100, 1.0f);

  // Panel covers window x 1010 to 1510 (960 + 300, 250 to either side), and Stone shows behind it.
  // Ball can be reached, so it is the end of the swipe that makes the line fail.
  EXPECT_FALSE(play("boot World\nswipe-to Ball Stone\n", output));
  EXPECT_NE(output.find("\"Stone\" is covered at"), std::string::npos) << output;
  EXPECT_NE(output.find("by the UI \"Canvas/Panel\""), std::string::npos) << output;
  // The same panel also stops a swipe that starts on Stone.
  EXPECT_FALSE(play("boot World\nswipe Stone 10 0\n", output));
}

TEST_F(ScriptTest, HeldKeysAndTheStickMoveWhatListensToThem) {
  std::string output;
  // One second at 2 m/s is about 2 m; the bounds 1.9 and 2.2 leave room for the frames in which a
  // key goes down or up. A tap holds the key so briefly that Mover goes less than 0.2 m. Half a
  // second of Up gives about 1 m along z, and the stick then takes x back to near 0. Mover thus
  // ends a little over 1 m from Post, which stands at the origin: nearer than 4 and farther than
  // 1.
  EXPECT_TRUE(
      play("boot\n"
           "mark Mover\n"
           "expect not-moved Mover 0.1\n"
           "key down D\n"
           "wait 1\n"
           "key up D\n"
           "expect moved Mover 1.9\n"
           "expect not-moved Mover 2.2\n"
           "expect position Mover x above 1.9\n"
           "expect position Mover x below 2.2\n"
           "expect position Mover z below 0\n"
           "mark Mover\n"
           "key tap Right\n"
           "wait 1\n"
           "expect not-moved Mover 0.2\n"
           // W and Up drive one action: letting go of one keeps it held.
           "key down W\nkey down Up\nkey up W\nmark Mover\nwait 0.5\nkey up Up\n"
           "expect moved Mover 0.9\n"
           "mark Mover\n"
           "stick move -1 0\nwait 1\nstick move 0 0\n"
           "expect moved Mover 1.9\n"
           "expect near Mover Post 4\n"
           "expect far Mover Post 1\n",
           output))
      << output;
}

TEST_F(ScriptTest, FailedExpectationsSayWhatWasFound) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Mover and Post both start at the origin, hence 0.00 m apart. The text of Open is found
  // although it sits on the child Label. `expect moved` has no distance to measure without an
  // earlier mark, so its message tells the writer to set one.
  const Case cases[] = {
      {"expect scene Other", "the active scene is \"Touch\" (loaded: Touch)"},
      {"expect text Canvas/Open \"Close\"", "the text is \"Open\""},
      {"expect active Canvas/Said", "\"Canvas/Said\" is inactive"},
      {"expect interactable Canvas/Locked", "\"Canvas/Locked\" is not interactable"},
      {"expect pref Coins 5", "\"Coins\" is absent"},
      {"expect moved Mover 1", "\"Mover\" has no mark: use `mark Mover` first"},
      {"expect far Mover Post 1", "\"Mover\" and \"Post\" are 0.00 m apart"},
      {"expect position Mover y above 0", "\"Mover\" is at y = 0.00 m"},
      {"expect position Mover x below -0.5", "\"Mover\" is at x = 0.00 m"},
      {"expect event Nope", "no event \"Nope\" with those parameters; sent: none"},
      {"expect tagged BGM 1", "0 active objects are tagged \"BGM\""},
      {"expect tagged Untagged 0",
       "active objects are tagged \"Untagged\"\n    Mover in \"Touch\""},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_FALSE(play(std::string("boot\n") + c.line + "\n", output)) << c.line;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.line << "\n" << output;
  }
  std::string output;
  EXPECT_FALSE(play("boot\nset-pref int Coins 7\nexpect pref Coins 5\n", output));
  EXPECT_NE(output.find("\"Coins\" is 7 (int)"), std::string::npos) << output;
}

TEST_F(ScriptTest, BadLinesAreRefusedBeforeAnythingRunsWithTheirUsage) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Numbers are refused for different reasons: 1e300 is finite but far over 3600, inf is not
  // finite, and 1e-400 is too small for a double and must not quietly become 0. 1e39 would fit a
  // double but not a float, and the range stops it first. Missing and surplus words both bring up
  // the usage line.
  const Case cases[] = {
      {"wait soon",
       "usage: wait SECONDS [real] (SECONDS is a number from 0 to 3600, got \"soon\")"},
      {"wait 1e300", "SECONDS is a number from 0 to 3600"},
      {"wait inf", "SECONDS is a number from 0 to 3600"},
      {"wait 1e-400", "SECONDS is a number from 0 to 3600"},
      {"wait 1 fake", "usage: wait SECONDS [real] (got \"fake\")"},
      {"frames 1e6", "N is a number from 0 to 216000"},
      {"clock +.h", "usage: clock DURATION"},
      {"clock +1x", "usage: clock DURATION"},
      {"pointer down 1e39 5", "X is a number from -100000 to 100000"},
      {"pointer hover 1 2", "usage: pointer down|drag|up X Y (got \"hover\")"},
      {"pointer down 1", "usage: pointer down|drag|up X Y"},
      {"tap", "usage: tap PATH"},
      {"tap a b", "usage: tap PATH"},
      {"key down NoSuchKey", "unknown key \"NoSuchKey\"; known: Left"},
      {"stick move 2 0", "X is a number from -1 to 1"},
      {"expect position Mover w above 1",
       "usage: expect position PATH x|y|z above|below VALUE (got \"w\")"},
      {"tap \"Canvas/Open", "unclosed quote"},
      {"dance", "unknown command \"dance\"; commands:\n    boot [SCENE]"},
      {"expect colour Canvas",
       "unknown expectation \"colour\"; expectations:\n    expect scene NAME"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_FALSE(play(std::string("boot\n") + c.line + "\n", output)) << c.line;
    // The message must open the output, so nothing may be printed ahead of it.
    EXPECT_EQ(output.rfind("test.play:2: ", 0), 0u) << c.line << "\n" << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.line << "\n" << output;
    // Checked whole first: the good line before it never ran.
    EXPECT_EQ(output.find("did not load"), std::string::npos);
  }
  // 400 nines are more than a double can hold (about 1.8e308), so the parser must refuse them, not
  // pass on infinity.
  std::string digits(400, '9');
  std::string output;
  EXPECT_FALSE(play("wait " + digits + "\n", output));
  EXPECT_NE(output.find("SECONDS is a number"), std::string::npos) << output;
}

TEST_F(ScriptTest, PlatformSettingsAreKnownBeforeBootAndUnknownOnesListTheKnown) {
  std::string output;
  // `platform` stands before `boot` here, so a setting has to be accepted while no engine is
  // running yet.
  EXPECT_TRUE(play("platform device.safeAreaTop 40\nboot\n", output)) << output;
  EXPECT_FALSE(play("platform no.such.key 1\n", output));
  EXPECT_NE(output.find("unknown platform setting \"no.such.key\"; known:\n"), std::string::npos)
      << output;
  // Each piece starts with a newline and the indent, which pins it to the start of a listed line.
  // A key shows its default and, where limited, the values it takes; the family remote.value.KEY
  // shows no default.
  for (const char* listed : {"\n    device.safeAreaTop (default \"0\"): ",
                             "\n    consent.update (default \"ok\"; ok|error): ",
                             "\n    remote.latency (default \"0\"; a number from 0 to 600): ",
                             "\n    remote.value.KEY: "})
    EXPECT_NE(output.find(listed), std::string::npos) << listed << "\n" << output;
  // A family takes any name under its prefix; a known key takes only its own values.
  EXPECT_TRUE(play("platform remote.value.SDK_adTimerInter 60\nboot\n", output)) << output;
  EXPECT_FALSE(play("platform consent.update maybe\n", output));
  EXPECT_NE(output.find("platform setting consent.update takes ok|error, got \"maybe\""),
            std::string::npos)
      << output;
  // -1 is a proper number but lies below the range 0 to 600, so the answer names the range.
  EXPECT_FALSE(play("platform remote.latency -1\n", output));
  EXPECT_NE(output.find("takes a number from 0 to 600"), std::string::npos) << output;
}

TEST_F(ScriptTest, EventsMatchTheirParametersInAnyOrderEachAsOftenAsSent) {
  std::string output;
  // An expectation may name just some of the parameters, in any order. Revenue=1.234567 matches
  // the sent 1.2345670461654663, which is less than 0.0000001 away. The count goes from 0 to 2
  // over the two calls, and clear-events takes it back to 0.
  EXPECT_TRUE(
      play("boot\n"
           "expect event-count AdPaid 0\n"
           "call TestAdEvents.Send\n"
           "expect event AdPaid\n"
           "expect event AdPaid Revenue=1.234567 Placeholder=MainMenu LevelNo=-1\n"
           "expect event AdPaid LevelNo=-1 LevelNo=-1\n"
           "call TestAdEvents.Send\n"
           "expect event-count AdPaid 2\n"
           "clear-events\n"
           "expect no-event AdPaid\n"
           "expect event-count AdPaid 0\n",
           output))
      << output;
  struct Case {
    const char* line;
    const char* says;
  };
  // LevelNo was sent twice, so a third mention finds no partner left. 1.2346 is about 0.00003 off
  // and fails, though it is the sent value rounded to four places: the match does not round to the
  // digits written.
  const Case cases[] = {
      {"expect event AdPaid LevelNo=-1 LevelNo=-1 LevelNo=-1",
       "no event \"AdPaid\" with those parameters; sent:\n    AdPaid Placeholder=MainMenu "
       "LevelNo=-1 Revenue=1.2345670461654663 LevelNo=-1"},
      {"expect event AdPaid Revenue=1.2346", "no event \"AdPaid\" with those parameters"},
      {"expect event AdPaid Placeholder=Gameplay", "no event \"AdPaid\" with those parameters"},
      {"expect event AdPaid Currency=USD", "no event \"AdPaid\" with those parameters"},
      {"expect event-count AdPaid 2", "\"AdPaid\" was sent 1 times; sent:\n    AdPaid"},
      {"expect no-event AdPaid", "event \"AdPaid\" was sent"},
  };
  for (const Case& c : cases) {
    // Every case boots anew and sends one event. The row that expects "was sent 1 times" would
    // fail if events were carried over from an earlier run.
    EXPECT_FALSE(play(std::string("boot\ncall TestAdEvents.Send\n") + c.line + "\n", output))
        << c.line;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.line << "\n" << output;
  }
}

TEST(ScriptWords, NumbersAreDecimalFiniteAndShort) {
  double value = 0;
  // A sign, a bare leading or trailing point and an exponent in either case are all accepted.
  for (const char* good : {"0", "12", "-0.5", ".25", "3e2", "+4", "1.", "2E-3"})
    EXPECT_TRUE(script::parseNumber(good, value)) << good;
  // Hex, inf and nan are forms that strtod would take, so the parser needs its own check of the
  // characters. The last entry is finite and decimal but has 33 digits, too long to be accepted.
  // "5 " shows that the whole text must be used up.
  for (const char* bad : {"", ".", "-", "1e", "0x10", "inf", "nan", "1e999", "1e-400", "1,5", "5 ",
                          "123456789012345678901234567890123"})
    EXPECT_FALSE(script::parseNumber(bad, value)) << bad;
  long long whole = 0;
  // The limits are inclusive: INT32_MIN itself passes, while 2147483648 is one above INT32_MAX.
  // The row of nines would overflow even long long and must be refused, not wrapped. "1.0" fails
  // because a point is not allowed, whatever the value.
  EXPECT_TRUE(script::parseWhole("-2147483648", INT32_MIN, INT32_MAX, whole));
  EXPECT_FALSE(script::parseWhole("2147483648", INT32_MIN, INT32_MAX, whole));
  EXPECT_FALSE(script::parseWhole("99999999999999999999999", INT32_MIN, INT32_MAX, whole));
  EXPECT_FALSE(script::parseWhole("1.0", INT32_MIN, INT32_MAX, whole));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(WindowScriptLines, TheWindowRefusesBootAndRestartAndReadsTheRest) {
  WindowLikeHost host;
  std::ostringstream out;
  script::ScriptRunner runner(host, out);
  // Loading checks every line and does not stop at the first bad one, so both refusals come from a
  // single call.
  EXPECT_FALSE(runner.load("wait 1\nboot MainMenu\nrestart\n", "w.script"));
  EXPECT_EQ(out.str(),
            "w.script:2: `boot` is not available in a window script\n"
            "w.script:3: `restart` is not available in a window script\n");
  std::ostringstream fine;
  // A second runner with its own stream keeps the messages of the refused script out of this
  // result.
  script::ScriptRunner good(host, fine);
  // Loading checks only the wording. `expect moved Player 1` passes here without a mark, since
  // that can be judged only when the line runs. Quotes let an object path or a key name hold a
  // space.
  EXPECT_TRUE(
      good.load("wait 1\ntap \"Canvas/Big Button\"  # the big one\nkey down Space\n"
                "key up \"Left Shift\"\nstick look 0.5 -1\nexpect scene MainMenu\n"
                "expect moved Player 1\n",
                "good.script"))
      << fine.str();
  // Loading has run nothing, so the runner still stands at its first line.
  EXPECT_EQ(good.where(), "good.script:1: wait 1");
}

}  // namespace
}  // namespace app
