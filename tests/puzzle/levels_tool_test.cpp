// `pawprint levels verify` and `solve` over the shipped database and over a bad one.
#include "app/levels_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the tool inside the test process with string streams in place of the console. `words` is
// what follows "levels" on the command line. `out` and `err` are overwritten by each call, so a
// test that runs the tool twice sees only the latest output. The result is the exit code: 0 for
// success, 1 for faults in the data, 2 for arguments the tool refuses.
int run(std::vector<std::string> words, const std::string& scenes, std::string& out,
        std::string& err) {
  app::CommandLine options;
  options.command = "levels";
  options.files = std::move(words);
  options.scenesFolder = scenes;
  std::ostringstream o, e;
  const int code = app::runLevelsTool(options, o, e);
  out = o.str();
  err = e.str();
  return code;
}

TEST(LevelsTool, VerifyPassesEveryShippedLevelWithItsMeasuresAndSolvePrintsTheSequence) {
  std::string out, err;
  ASSERT_EQ(run({"verify"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 0) << err;
  // Pins the whole report line, so a change to the first board, to a measure or to the difficulty
  // formula shows here. 3 moves for 3 animals give +0 part-way, and 67% is two animals of the
  // three.
  EXPECT_NE(out.find("level 1: 3 x 4, 3 animals, 0 obstacles, 0 gates, shortest solution 3 moves; "
                     "+0 part-way, depth 2, branching 3.0, 67% free at start, 0 dead-end moves, "
                     "0 gate moves; difficulty 3.6; no dead end in 7 states"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("level 200: "), std::string::npos);
  EXPECT_NE(out.find("; dead ends allowed\n"), std::string::npos) << "from level 11 on";
  EXPECT_NE(out.find("200 levels verified in"), std::string::npos);

  // Levels are numbered from 1 on the command line, so 1 is the database's level 0, and 0 is
  // refused below. Animals keep their index from 0.
  ASSERT_EQ(run({"solve", "1"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 0) << err;
  // rfind with position 0 can match only at the start, so this checks that the output begins with
  // the line.
  EXPECT_EQ(out.rfind("level 1: 3 animals, 3 moves\n", 0), 0u) << out;
  EXPECT_NE(out.find("  3. animal 0 "), std::string::npos) << "the middle one goes last: " << out;

  // A level number out of range and an unknown word such as "check" both count as bad arguments,
  // hence 2 and not 1.
  EXPECT_EQ(run({"solve", "0"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 2);
  EXPECT_NE(err.find("the level number must be 1.."), std::string::npos);
  EXPECT_EQ(run({"check"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 2);
}

// A level database the tool reads from a scenes folder of its own, with tutorials when given.
struct LevelFiles {
  std::filesystem::path scenes;
  // `source` is raw JSON with its own quotes, which lets a case put an escape sequence into it.
  // Empty `tutorials` means that neither the tutorial file nor its asset entry is written.
  explicit LevelFiles(const std::string& levels,
                      const std::string& source = "\"puzzle/levels.json\"",
                      const std::string& tutorials = "") {
    namespace fs = std::filesystem;
    // mkdtemp replaces the XXXXXX in the buffer it is given, so the path has to be a string that
    // can be changed, and it holds the real name only after the call.
    std::string folder = (fs::temp_directory_path() / "pawprint-levels-XXXXXX").string();
    if (::mkdtemp(folder.data())) scenes = folder;
    fs::create_directories(scenes / "assets");
    fs::create_directories(scenes / "puzzle");
    // The added brace closes the Levels entry alone. The outer object stays open so that Tutorials
    // can be appended, and is closed where the text is written.
    std::string assets = R"({"Levels": {"type": "LevelDatabase", "source": )" + source + "}";
    if (!tutorials.empty()) {
      assets += R"(, "Tutorials": {"type": "TutorialDatabase", "source": "puzzle/tutorials.json",
                   "levelDatabase": "Levels"})";
      std::ofstream(scenes / "puzzle" / "tutorials.json") << tutorials;
    }
    // Each stream is a temporary that ends with its statement, which flushes and closes the file
    // before the tool opens it.
    std::ofstream(scenes / "assets" / "puzzle.json") << assets + "}";
    std::ofstream(scenes / "puzzle" / "levels.json") << levels;
  }
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  ~LevelFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(scenes, ignored);
  }
};

// Both arguments go in as raw JSON, so a case can give a footprint or a list that breaks the
// rules. There are no obstacle kinds here: a level with a tree needs kPigAndTree.
std::string database(const std::string& pigSize, const std::string& levels) {
  return R"({"obstacles": [], "movableObjects": [{"name": "Pig", "shopIndex": 0,
             "fieldElement": {"size": )" +
         pigSize + R"(}}], "levels": )" + levels + "}";
}

// Lays the pigs out without overlap, 64 to a row and each row two cells below the last, as a
// standing pig covers two. Pig 63 is at (63, 0), pig 64 at (0, 2) and pig 100 at (36, 2), so with
// 101 of them the number is all that is wrong.
std::string pigs(int count) {
  std::string list;
  for (int i = 0; i < count; ++i)
    list += std::string(i ? ", " : "") + R"({"element": "Pig", "position": [)" +
            std::to_string(i % 64) + ", " + std::to_string(i / 64 * 2) + "]}";
  return R"([{"size": [64, 64], "movableObjects": [)" + list + "]}]";
}

// `source` comes last and has a default, so a case names it only when the source itself is what is
// wrong.
struct HostileLevels {
  const char* name;
  std::string levels;  // the whole levels.json
  const char* fault;   // a part of the tool's error output
  std::string source = "\"puzzle/levels.json\"";
};
// GoogleTest finds this by its argument type and prints the name, where it would otherwise dump
// the struct, whose text can run to 140000 brackets.
void PrintTo(const HostileLevels& c, std::ostream* out) { *out << c.name; }

class LevelsToolRefuses : public ::testing::TestWithParam<HostileLevels> {};

// Both commands load the database before doing their work, so each has to stop with 1 and name the
// database along with the place of the fault.
TEST_P(LevelsToolRefuses, HostileDataWithItsPlaceInVerifyAndSolve) {
  const auto& c = GetParam();
  // Has to outlive the runs below, because its destructor deletes the folder they read.
  LevelFiles files(c.levels, c.source);
  for (const auto& words :
       {std::vector<std::string>{"verify"}, std::vector<std::string>{"solve", "1"}}) {
    std::string out, err;
    EXPECT_EQ(run(words, files.scenes.string(), out, err), 1) << words[0];
    EXPECT_NE(err.find(c.fault), std::string::npos) << words[0] << ": " << err;
    EXPECT_NE(err.find("pawprint levels: the level database Levels has faults"), std::string::npos)
        << err;
  }
}

// Several numbers sit just past a limit. 4294967296 is 2^32 and would become 0 if cut to 32 bits,
// and 4294967386 is 2^32 + 90 and would become the valid angle 90. 101 animals are one more than
// allowed. Column 257 is the first bracket beyond 256 levels, and column 23 is where 1e999 starts.
// The names become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Puzzle, LevelsToolRefuses,
    ::testing::Values(
        HostileLevels{"HugeBoard", database("[1, 2]", R"([{"size": [65536, 65536],
                          "movableObjects": [{"element": "Pig", "position": [0, 0]}]}])"),
                      "levels.json: levels[0].size: a board is at most 64 cells each way"},
        HostileLevels{"BoardBeyondInt", database("[1, 2]", R"([{"size": [4294967296, 3],
                          "movableObjects": [{"element": "Pig", "position": [0, 0]}]}])"),
                      "levels.json: levels[0].size[0]: 4294967296 is out of range"},
        HostileLevels{"NumberOverflow", R"({"levels": [{"size": [1e999, 3]}]})",
                      "levels.json:1:23: not valid JSON: number overflow parsing '1e999'"},
        HostileLevels{"DeepNesting", std::string(70000, '[') + std::string(70000, ']'),
                      "levels.json:1:257: not valid JSON: nested deeper than 256 levels"},
        HostileLevels{"PositionAtIntMin", database("[1, 2]", R"([{"size": [3, 3],
                          "movableObjects": [{"element": "Pig", "position": [-2147483648, 0]}]}])"),
                      "levels[0].movableObjects[0].position: a cell of a board is 0..63 (got "
                      "-2147483648)"},
        HostileLevels{"AngleThatWouldWrapTo90",
                      database("[1, 2]", R"([{"size": [3, 3], "movableObjects":
                          [{"element": "Pig", "position": [0, 0], "angle": 4294967386}]}])"),
                      "levels[0].movableObjects[0].angle: 4294967386 is out of range"},
        HostileLevels{"HugeFootprint", database("[1, 100000]", R"([{"size": [3, 3],
                          "movableObjects": [{"element": "Pig", "position": [0, 0]}]}])"),
                      "movableObjects[0].fieldElement.size: a footprint is at most 64 cells"},
        HostileLevels{"TooManyAnimals", database("[1, 2]", pigs(101)),
                      "levels[0].movableObjects: at most 100 entries (got 101)"},
        HostileLevels{"SourceWithAControlCharacter", database("[1, 2]", "[]"),
                      "Levels: \"source\" must name a file inside the scenes folder (got "
                      "\"puzzle/levels\\x00.json\": it has a control character)",
                      R"("puzzle/levels\u0000.json")"}),
    [](const auto& info) { return std::string(info.param.name); });

// The design rules verify holds every level to, each broken by a small database.
std::string pigLevel(const std::string& animals, const std::string& size = "[3, 4]") {
  // Gives one level object and not a list, so it has to pass through levels() before it goes into
  // a database. It leaves out "obstacles", which a level may do.
  return R"({"size": )" + size + R"(, "movableObjects": [)" + animals + "]}";
}
// Three pigs: the middle one, first in spawn order, leaves last.
const std::string kGentle = pigLevel(R"({"element": "Pig", "position": [1, 1]},
    {"element": "Pig", "position": [1, 0], "angle": 90},
    {"element": "Pig", "position": [2, 3], "angle": 90})");
// Three pigs in a column under a tree, each waiting for the one below: deeper than kGentle.
const std::string kDeeper =
    R"({"size": [1, 7], "obstacles": [{"element": "Tree", "position": [0, 0]}],
    "movableObjects": [{"element": "Pig", "position": [0, 1]}, {"element": "Pig", "position": [0, 3]},
    {"element": "Pig", "position": [0, 5]}]})";
// Ends right after "levels": and leaves the object open; the user adds the list and the closing
// brace. It is needed wherever kDeeper is used, as that level names a Tree.
const std::string kPigAndTree = R"({"movableObjects": [{"name": "Pig", "shopIndex": 0,
    "fieldElement": {"size": [1, 2]}}], "obstacles": [{"name": "Tree", "shopIndex": 0,
    "fieldElement": {"size": [1, 1]}}], "levels": )";

// The text is empty only before the first level, so the separator goes between entries and never
// in front. An empty list gives "[]".
std::string levels(const std::vector<std::string>& list) {
  std::string text;
  for (const auto& level : list) text += (text.empty() ? "" : ", ") + level;
  return "[" + text + "]";
}

// Unlike HostileLevels, these databases read without a fault, so verify gets as far as measuring
// the levels and it is a design rule that fails.
struct BrokenRule {
  const char* name;
  std::string levels;     // the whole levels.json
  std::string tutorials;  // tutorials.json, when the case has one
  const char* fault;      // a part of the tool's error output
};
void PrintTo(const BrokenRule& c, std::ostream* out) { *out << c.name; }

class LevelsToolHoldsTheDesign : public ::testing::TestWithParam<BrokenRule> {};

// Only verify is run. Its messages give the level twice, as the player's number from 1 and as the
// index in the file from 0.
TEST_P(LevelsToolHoldsTheDesign, VerifyNamesTheLevelAndTheRule) {
  const auto& c = GetParam();
  // The source repeats the default only because `tutorials` comes after it.
  LevelFiles files(c.levels, "\"puzzle/levels.json\"", c.tutorials);
  std::string out, err;
  EXPECT_EQ(run({"verify"}, files.scenes.string(), out, err), 1) << out;
  EXPECT_NE(err.find(c.fault), std::string::npos) << err;
}

// 21 copies of kDeeper with the last replaced. Index 20 is level 21, so level 10 keeps the 5.6 of
// kDeeper and level 21 drops to the 3.6 of kGentle.
std::vector<std::string> curveWithAnEasyTwentyFirst() {
  std::vector<std::string> list(21, kDeeper);
  list[20] = kGentle;
  return list;
}

// In the first case the lying pig fills row 0 and leaves sideways, then the standing one goes up
// through the cleared row, so the order of the list wins. In the second a pig in rows 1 and 2 has
// trees at rows 0 and 3 and can't move. In the last, animal 0 of kGentle has a lying pig against
// each end, so a step that starts with it moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Puzzle, LevelsToolHoldsTheDesign,
    ::testing::Values(
        BrokenRule{"SpawnOrderWins",
                   database("[1, 2]", levels({pigLevel(R"({"element": "Pig", "position": [1, 0],
                       "angle": 90}, {"element": "Pig", "position": [1, 1]})")})),
                   "", "level 1 (levels[0]): its spawn order is a solution"},
        BrokenRule{"CannotBeWon",
                   R"({"movableObjects": [{"name": "Pig", "shopIndex": 0,
                       "fieldElement": {"size": [1, 2]}}],
                       "obstacles": [{"name": "Tree", "shopIndex": 0,
                       "fieldElement": {"size": [1, 1]}}],
                       "levels": [{"size": [3, 4], "obstacles": [
                         {"element": "Tree", "position": [1, 0]},
                         {"element": "Tree", "position": [1, 3]}],
                       "movableObjects": [{"element": "Pig", "position": [1, 1]}]}]})",
                   "", "level 1 (levels[0]): cannot be won"},
        BrokenRule{"LaterLevelEasierThanTheTenth",
                   kPigAndTree + levels(curveWithAnEasyTwentyFirst()) + "}", "",
                   "level 21 (levels[20]): difficulty 3.6 is below level 10's 5.6"},
        BrokenRule{"TutorialThatDoesNotMove", database("[1, 2]", levels({kGentle})),
                   R"({"tutorials": [{"level": 0, "steps": [{"carId": 0, "direction": "Top"}]}]})",
                   "level 1 (levels[0]): tutorial step 1 (animal 0 Top) does not move its animal"}),
    [](const auto& info) { return std::string(info.param.name); });

// `pawprint levels generate`, run in a folder of its own (it writes below the folder it runs in).
class LevelsGenerate : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so the old one is saved before the switch
  // and restored in TearDown. The asset entry points at a levels.json that doesn't exist yet: the
  // test has to generate it before verify can load it.
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "pawprint-generate-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    here = folder;
    before = fs::current_path();
    fs::current_path(here);
    fs::create_directories("scenes/assets");
    fs::create_directories("scenes/puzzle");
    std::ofstream("scenes/assets/puzzle.json")
        << R"({"Levels": {"type": "LevelDatabase", "source": "puzzle/levels.json"}})";
  }
  void TearDown() override {
    // Goes back first, so that the folder being removed is no longer the working directory.
    std::filesystem::current_path(before);
    std::error_code ignored;
    std::filesystem::remove_all(here, ignored);
  }
  // The test's own temporary folder, and the working directory to return to.
  std::filesystem::path here, before;
};

TEST_F(LevelsGenerate, WritesTheSameLevelsForASeedAndVerifyPassesThem) {
  std::string out, err, printed;
  // The path after --out is relative to the working directory, which is why the fixture switches
  // folders. The scenes folder is left empty for generate.
  ASSERT_EQ(run({"generate", "--count", "12", "--seed", "5", "--out", "scenes/puzzle/levels.json"},
                "", out, err),
            0)
      << err;
  EXPECT_NE(out.find("level 12: "), std::string::npos) << out;
  EXPECT_NE(out.find("12 levels generated in"), std::string::npos) << out;
  // Without --out the JSON itself goes to stdout. It is compared with the file byte for byte, so
  // none of the report lines seen above may be mixed into it.
  ASSERT_EQ(run({"generate", "--count", "12", "--seed", "5"}, "", printed, err), 0) << err;
  std::ifstream file("scenes/puzzle/levels.json");
  const std::string written((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(printed, written) << "to stdout without --out, and the same for the same seed";
  ASSERT_EQ(run({"generate", "--count", "12", "--seed", "6"}, "", printed, err), 0) << err;
  EXPECT_NE(printed, written) << "another seed, other boards";

  // Reads the file just written through the asset entry from SetUp, so generated levels are held
  // to the same rules as shipped ones.
  ASSERT_EQ(run({"verify"}, "scenes", out, err), 0) << err;
  EXPECT_NE(out.find("level 7: "), std::string::npos);
  EXPECT_NE(out.find("+1 part-way"), std::string::npos) << "level 7 needs a move aside: " << out;
  EXPECT_NE(out.find("12 levels verified"), std::string::npos);
}

// Every case has to end with 2 and a message that names the option or shows the usage.
TEST_F(LevelsGenerate, RefusesBadArgumentsAndPathsOutOfItsFolder) {
  struct Case {
    std::vector<std::string> words;
    const char* fault;
  };
  // An option without its value and an unknown option both get the usage line, while a bad value
  // gets a message of its own. "scenes//levels.json" would land inside the folder, but its empty
  // part is refused as well.
  const Case cases[] = {
      {{"generate", "--count", "0", "--seed", "1"}, "--count takes a whole number 1..10000"},
      {{"generate", "--count", "many"}, "--count takes a whole number"},
      {{"generate", "--seed", "-3"}, "--seed takes a whole number 0.."},
      {{"generate", "--count"}, "usage: pawprint levels generate"},
      {{"generate", "--size", "3"}, "usage: pawprint levels generate"},
      {{"generate", "--out", "../levels.json"}, "--out must name a file below this folder"},
      {{"generate", "--out", "/tmp/levels.json"}, "--out must name a file below this folder"},
      {{"generate", "--out", "scenes//levels.json"}, "--out must name a file below this folder"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(run(c.words, "", out, err), 2) << c.words.back();
    EXPECT_NE(err.find(c.fault), std::string::npos) << c.words.back() << ": " << err;
  }
  // The path is relative to the fixture's folder, so this looks beside it: the refused --out must
  // not have written anything before the tool gave up.
  EXPECT_FALSE(std::filesystem::exists("../levels.json"));
}

}  // namespace
