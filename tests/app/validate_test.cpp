// `pawprint validate` over the shipped scenes and over copies of them with one hostile file.
#include "app/validate.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../support/scenes_copy.h"
#include "app/layout_check.h"

namespace app {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = PAWPRINT_SOURCE_DIR "/scenes";
using testing_support::ScenesCopy;

TEST(Validate, TheShippedScenesHaveNoFaults) {
  std::ostringstream out;
  EXPECT_EQ(validateScenes(kShipped.string(), out), 0) << out.str();
  // Every scene, template and asset file, and the level and tutorial data.
  EXPECT_NE(out.str().find(" files checked, 0 fault(s)"), std::string::npos) << out.str();
}

// A scenes folder with one scene, written by the test.
struct OneScene {
  fs::path folder;
  explicit OneScene(const std::string& scene) {
    std::string name = (fs::temp_directory_path() / "pawprint-layout-XXXXXX").string();
    if (::mkdtemp(name.data())) folder = name;
    fs::create_directories(folder / "assets");
    std::ofstream(folder / "assets" / "ui.json")
        << R"({"Tap": {"type": "AudioClip", "duration": 0.05}})";
    std::ofstream(folder / "Layout.json") << scene;
  }
  ~OneScene() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

// A box on a 1920x1080 canvas: centre (x, y) from the centre, y up, and its size.
std::string box(int x, int y, int w, int h) {
  return R"({"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) +
         "]}";
}

std::string button(const std::string& name, int x, int y, int w, int h,
                   const std::string& children = "") {
  return R"({"name": ")" + name + R"(", "components": [)" + box(x, y, w, h) +
         R"(, {"type": "Image"}, {"type": "Button"}], "children": [)" + children + "]}";
}

TEST(ValidateLayout, NamesTheSceneTheObjectAndByHowMuch) {
  const std::string scene = R"({"objects": [{"name": "Canvas", "components": [
      {"type": "Canvas", "screenMatchMode": "Expand", "clickSound": "Tap"}], "children": [
    {"name": "Title", "components": [)" +
                            box(0, 300, 400, 60) + R"(,
      {"type": "Text", "text": "A title far too long for its little box", "fontSize": 40}]},
    )" + button("Play", -100, 0, 300, 120) +
                            "," + button("Quit", 100, 0, 300, 120) + R"(,
    )" + button("Corner", -930, 500, 100, 100) +
                            R"(,
    {"name": "Popup", "active": false, "components": [)" +
                            box(0, 0, 1920, 1080) + R"(],
     "children": [)" + button("Ok", -100, 0, 300, 120) +
                            R"(]},
    {"name": "Offer", "components": [)" +
                            box(0, 0, 1920, 1080) + R"(, {"type": "Image"}],
     "children": [)" + button("Take", 0, 0, 300, 120) +
                            R"(]}
  ]}]})";
  OneScene files(scene);
  std::ostringstream out;
  EXPECT_EQ(validateScenes(files.folder.string(), out), 3) << out.str();
  const std::string text = out.str();
  const std::string file = (files.folder / "Layout.json").string();
  // Two lines where one fits, at the screen where it is worst (hinting differs by size).
  EXPECT_TRUE(std::regex_search(
      text, std::regex(file + ": Canvas/Title: the text \"A title far too long for its little "
                              "box\" does not fit its box: at \\d+ px it takes 2 line\\(s\\), "
                              "\\d+ px tall, and the box is \\d+ px tall \\(\\d+ px over\\); on "
                              "one line it is \\d+ px wide, \\d+ px more than the box's \\d+ px at "
                              "\\d+x\\d+ \\((16:9|4:3|19\\.5:9)\\)")))
      << text;
  EXPECT_NE(text.find(file + ": Canvas/Play: the control overlaps Canvas/Quit by 100 px x 120 px"
                             " at 1920x1080 (16:9)"),
            std::string::npos)
      << text;
  // The corner button reaches 20 px past the screen's left edge and 10 px past its top; the
  // safe area starts 67 and 27 px in.
  EXPECT_NE(text.find(file + ": Canvas/Corner: the control is outside the safe area by 87 px on"
                             " the left, 37 px at the top at 1920x1080 (16:9)"),
            std::string::npos)
      << text;
  // The popup's button is never shown with the two below it.
  EXPECT_EQ(text.find("Canvas/Popup/Ok: the control overlaps"), std::string::npos) << text;
  // Nor is what lies under the backdrop of the offer open over it.
  EXPECT_EQ(text.find("Canvas/Offer/Take"), std::string::npos) << text;
}

// The standard banner sits at the top centre, inside the safe area, 50 dp tall: 131 px from 27 px
// down at 1920x1080. A control there is out of the player's reach unless it keeps clear of it.
TEST(ValidateLayout, ControlsUnderTheBannerAreReportedUnlessTheyKeepClear) {
  const std::string inset = R"(, {"type": "BannerInset"})";
  struct Case {
    const char* what;
    std::string children;
    int faults;
    const char* line;  // empty: none with "banner"
  } cases[] = {
      {"a button at the top centre", button("Top", 0, 440, 300, 100), 1,
       "Canvas/Top: the control lies under the banner by 300 px x 100 px (a BannerInset moves it "
       "clear) at 1920x1080 (16:9) with the banner"},
      {"the same button keeping clear",
       R"({"name": "Top", "components": [)" + box(0, 440, 300, 100) + inset +
           R"(, {"type": "Image"}, {"type": "Button"}]})",
       0, ""},
      {"keeping clear onto another control",
       R"({"name": "Top", "components": [)" + box(0, 440, 300, 100) + inset +
           R"(, {"type": "Image"}, {"type": "Button"}]},)" + button("Below", 0, 330, 300, 100),
       1, "Canvas/Top: the control overlaps Canvas/Below by 300 px x"},
      {"a button in the corner beside it", button("Corner", -640, 440, 200, 100), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneScene files(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "screenMatchMode": "Expand", "clickSound": "Tap"}], "children": [)" +
                   c.children + "]}]}");
    std::ostringstream out;
    EXPECT_EQ(validateScenes(files.folder.string(), out), c.faults) << out.str();
    if (*c.line)
      EXPECT_NE(out.str().find(c.line), std::string::npos) << out.str();
    else
      EXPECT_EQ(out.str().find("banner"), std::string::npos) << out.str();
  }
}

// Wide phones: a canvas that matches halfway loses height there (1080 px are 978 units), so a
// button 50 px below the top at 16:9 leaves the screen; one that expands keeps its place.
TEST(ValidateLayout, AWidePhoneIsOneOfTheScreens) {
  const struct {
    const char* mode;
    int faults;
  } cases[] = {{"MatchWidthOrHeight", 1}, {"Expand", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    OneScene files(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "screenMatchMode": ")" +
                   std::string(c.mode) + R"(", "clickSound": "Tap"}], "children": [)" +
                   button("Top", -640, 440, 200, 100) + "]}]}");
    std::ostringstream out;
    EXPECT_EQ(validateScenes(files.folder.string(), out), c.faults) << out.str();
    if (c.faults) {
      EXPECT_NE(out.str().find("Canvas/Top: the control is outside the safe area by 28 px at the "
                               "top at 2340x1080 (19.5:9)"),
                std::string::npos)
          << out.str();
    }
  }
}

// The Animal Jam HUD parks its skip button off the screen in the data and slides it in when play
// starts: it is checked where the player sees it, and parked it must show no part of itself.
TEST(ValidateLayout, ParkedSideButtonsAreCheckedWhereTheySlideIn) {
  const auto hud = [](int inset, int parkedX) {
    return R"({"objects": [{"name": "HUD", "components": [
        {"type": "Canvas", "clickSound": "Tap"}], "children": [
      {"name": "SideButtons", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
        "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -60], "sizeDelta": [)" +
           std::to_string(-2 * inset) + R"(, 1020]}], "children": [
        {"name": "Skip", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5],
          "anchorMax": [0, 0.5], "pivot": [0, 0.5], "anchoredPosition": [)" +
           std::to_string(parkedX) + R"(, 470], "sizeDelta": [130, 130]},
          {"type": "Image"}, {"type": "Button"}]}]}]}]})";
  };
  const struct {
    const char* what;
    std::string scene;
    const char* line;  // empty: no fault
  } cases[] = {
      {"in reach where it slides in", hud(100, -300), ""},
      {"slid in at the very edge", hud(0, -300),
       "HUD/SideButtons/Skip: the control is outside the safe area by 82 px on the left at "
       "2340x1080 (19.5:9)"},
      {"parked too close in", hud(100, -150),
       "HUD/SideButtons/Skip: the control is outside the safe area by "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OneScene files(c.scene);
    std::ostringstream out;
    EXPECT_EQ(validateScenes(files.folder.string(), out), *c.line ? 1 : 0) << out.str();
    if (*c.line) {
      EXPECT_NE(out.str().find(c.line), std::string::npos) << out.str();
    }
  }
}

// A box that is no control (a coin bar) may not cover a part of a title, nor come closer to its
// side than 0.15 of its size: the two would read as one. The title's right edge is at x + 200,
// the bar's left edge at 200. A box under the whole text is its backdrop.
TEST(ValidateLayout, TextsKeepClearOfBoxesTheyAreNotOn) {
  const auto title = [](int x) {
    return R"({"name": "Title", "components": [)" + box(x, 300, 400, 100) +
           R"(, {"type": "Text", "text": "Cat", "fontSize": 60, "alignment": "MiddleRight"}]})";
  };
  const std::string bar = R"({"name": "Bar", "components": [)" + box(300, 300, 200, 100) +
                          R"(, {"type": "Image", "color": "#4a3470"}]})";
  // A coin bar at the top right: clear of the title at 16:9, over it on the narrower 4:3 canvas.
  const std::string cornerBar =
      R"({"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5],
          "anchorMax": [1, 0.5], "pivot": [1, 0.5], "anchoredPosition": [-80, 300],
          "sizeDelta": [360, 100]}, {"type": "Image", "color": "#4a3470"}]})";
  struct Case {
    const char* what;
    std::string children;
    int faults;
    const char* screen = "";
  } cases[] = {
      {"a corner bar only at 4:3", title(250) + "," + cornerBar, 1, " at 1024x768 (4:3)\n"},
      {"the bar over the text", title(30) + "," + bar, 1},
      {"the bar touching the text", title(-5) + "," + bar, 1},
      {"the bar well clear", title(-100) + "," + bar, 0},
      {"a backdrop under the whole text",
       R"({"name": "Back", "components": [)" + box(0, 300, 800, 200) + R"(, {"type": "Image"}]},)" +
           title(0),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneScene files(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "clickSound": "Tap"}], "children": [)" +
                   c.children + "]}]}");
    std::ostringstream out;
    EXPECT_EQ(validateScenes(files.folder.string(), out), c.faults) << out.str();
    if (c.faults) {
      EXPECT_NE(out.str().find("Canvas/Title: its text runs over the box Canvas/Bar by "),
                std::string::npos)
          << out.str();
      EXPECT_NE(out.str().find(c.screen), std::string::npos) << out.str();
    }
  }
}

TEST(ValidateLayout, ScreensAreNamedByTheirShape) {
  const std::pair<ScreenSize, const char*> cases[] = {{{1920, 1080}, "1920x1080 (16:9)"},
                                                      {{1024, 768}, "1024x768 (4:3)"},
                                                      {{2340, 1080}, "2340x1080 (19.5:9)"},
                                                      {{1000, 700}, "1000x700 (10:7)"},
                                                      {{0, 0}, "0x0"}};
  for (const auto& [screen, name] : cases) EXPECT_EQ(screenName(screen), name);
}

TEST(ValidateLayout, ButtonsNeedTheirLooksAndASound) {
  OneScene files(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Flat", "components": [)" +
                 box(0, 0, 300, 120) + R"(, {"type": "Image"},
        {"type": "Button", "pressedColor": "#ffffff"}]}]}]})");
  std::ostringstream out;
  EXPECT_EQ(validateScenes(files.folder.string(), out), 1) << out.str();
  EXPECT_NE(out.str().find("Canvas/Flat: the button has no pressed look, no click sound"),
            std::string::npos)
      << out.str();
}

struct HostileFile {
  const char* name;
  const char* file;
  std::string from;  // replaced in the shipped file; empty: the file is written whole
  std::string to;
  const char* fault;  // a part of a fault line
};
void PrintTo(const HostileFile& c, std::ostream* out) { *out << c.name; }

class ValidateFaults : public ::testing::TestWithParam<HostileFile> {};

TEST_P(ValidateFaults, AreReportedWithTheirPlace) {
  const auto& c = GetParam();
  ScenesCopy scenes;
  if (c.from.empty())
    scenes.write(c.file, c.to);
  else
    ASSERT_TRUE(scenes.replace(c.file, c.from, c.to)) << c.file << " has no " << c.from;
  std::ostringstream out;
  EXPECT_GT(validateScenes(scenes.folder.string(), out), 0);
  EXPECT_NE(out.str().find(c.fault), std::string::npos) << out.str() << "\nexpected: " << c.fault;
}

const char* const kSyntaxError = "{\n  \"a\": [1,\n        2,,\n  ]\n}";

INSTANTIATE_TEST_SUITE_P(
    App, ValidateFaults,
    ::testing::Values(
        // A syntax error says line and column in every kind of file.
        HostileFile{"SceneSyntax", "Bad.json", "", kSyntaxError,
                    "Bad.json:3:11: not valid JSON: syntax error"},
        HostileFile{"TemplateSyntax", "templates/Bad.json", "", kSyntaxError,
                    "templates/Bad.json:3:11: not valid JSON: syntax error"},
        HostileFile{"AssetSyntax", "assets/bad.json", "", kSyntaxError,
                    "assets/bad.json:3:11: not valid JSON: syntax error"},
        HostileFile{"LevelSyntax", "puzzle/levels.json", "", kSyntaxError,
                    "puzzle/levels.json:3:11: not valid JSON: syntax error"},
        HostileFile{"TutorialSyntax", "puzzle/tutorials.json", "", kSyntaxError,
                    "puzzle/tutorials.json:3:11: not valid JSON: syntax error"},
        // Numbers out of range: the parser's and the field's.
        HostileFile{"SceneNumberOverflow", "Bad.json", "", R"({"objects": [{"layer": 1e999}]})",
                    "Bad.json:1:24: not valid JSON: number overflow parsing '1e999'"},
        HostileFile{"TemplateNumberOverflow", "templates/Bad.json", "",
                    R"({"name": "B", "layer": -1e999})",
                    "templates/Bad.json:1:24: not valid JSON: number overflow parsing '-1e999'"},
        HostileFile{"AssetNumberOverflow", "assets/bad.json", "",
                    R"({"M": {"type": "Material", "smoothness": 1e999}})",
                    "assets/bad.json:1:42: not valid JSON: number overflow parsing '1e999'"},
        HostileFile{"LevelNumberOverflow", "puzzle/levels.json", "",
                    R"({"levels": [{"size": [1e999, 3]}]})",
                    "puzzle/levels.json:1:23: not valid JSON: number overflow parsing '1e999'"},
        HostileFile{"TutorialNumberOverflow", "puzzle/tutorials.json", "\"level\": 0",
                    "\"level\": 1e999", "not valid JSON: number overflow parsing '1e999'"},
        HostileFile{"TutorialIndexBeyondInt", "puzzle/tutorials.json", "{\"carId\": 1",
                    "{\"carId\": 4294967296",
                    "tutorials.json: tutorials[0].steps[0].carId: 4294967296 is out of range"},
        HostileFile{"AssetFloatOutOfRange", "assets/bad.json", "",
                    R"({"M": {"type": "Material", "smoothness": 1e300}})",
                    "assets/bad.json: M: smoothness: 1e+300 is out of range"},
        // Content that would stall the game.
        HostileFile{"PoolSize", "Game.json", "\"initialPoolSize\": 30", "\"initialPoolSize\": 1e8",
                    "CoinsRain.initialPoolSize: 100000000.0 is not in 0..1000"},
        HostileFile{"EndlessSound", "assets/bad.json", "",
                    R"({"Beep": {"type": "AudioClip", "duration": 1e30}})",
                    "assets/bad.json: Beep: duration: 1e+30 is not in 0.0..60.0"},
        HostileFile{"EndlessParticles", "Bad.json", "",
                    R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem",
                        "emissionRate": 1e30, "bursts": [{"count": 2000000000}]}]}]})",
                    "Bad.json: Fx: ParticleSystem.emissionRate: 1e+30 is not in 0.0..10000.0"},
        HostileFile{"HugeBoard", "puzzle/levels.json", "\"size\": [3, 4]",
                    "\"size\": [65536, 65536]",
                    "levels.json: levels[0].size: a board is at most 64 cells each way"},
        HostileFile{"DeepTutorial", "puzzle/tutorials.json", "",
                    std::string(100000, '[') + std::string(100000, ']'),
                    "tutorials.json:1:257: not valid JSON: nested deeper than 256 levels"},
        // Names and sources that would become paths.
        HostileFile{"ControlCharacterInTemplateName", "Bad.json", "",
                    R"({"objects": [{"name": "A", "template": "Cat\u001b[2J"}]})",
                    "bad template name \"Cat\\x1B[2J\": it has a control character"},
        HostileFile{"SourceOutsideTheScenes", "assets/puzzle.json", "\"puzzle/levels.json\"",
                    "\"puzzle/../../levels.json\"",
                    "\"source\" must name a file inside the scenes folder"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
