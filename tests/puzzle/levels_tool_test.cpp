// `pawprint levels verify` and `solve` over the shipped database and over a bad one.
#include "app/levels_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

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

TEST(LevelsTool, VerifyPassesEveryShippedLevelAndSolvePrintsTheSequence) {
  std::string out, err;
  ASSERT_EQ(run({"verify"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 0) << err;
  EXPECT_NE(out.find("level 1: 3 x 4, 3 animals, 0 obstacles, shortest solution 3 moves"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("level 40: "), std::string::npos);
  EXPECT_NE(out.find("levels verified in"), std::string::npos);

  ASSERT_EQ(run({"solve", "1"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 0) << err;
  EXPECT_EQ(out.rfind("level 1: 3 animals, 3 moves\n", 0), 0u) << out;
  EXPECT_NE(out.find("  3. animal "), std::string::npos) << out;

  EXPECT_EQ(run({"solve", "0"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 2);
  EXPECT_NE(err.find("the level number must be 1.."), std::string::npos);
  EXPECT_EQ(run({"check"}, PAWPRINT_SOURCE_DIR "/scenes", out, err), 2);
}

TEST(LevelsTool, VerifyNamesTheFirstBadLevel) {
  namespace fs = std::filesystem;
  const fs::path scenes =
      fs::temp_directory_path() / ("pawprint-levels-" + std::to_string(getpid()));
  fs::create_directories(scenes / "assets");
  fs::create_directories(scenes / "puzzle");
  std::ofstream(scenes / "assets" / "puzzle.json")
      << R"({"Levels": {"type": "LevelDatabase", "source": "puzzle/levels.json"}})";
  std::ofstream(scenes / "puzzle" / "levels.json") << R"({
    "movableObjects": [{"name": "Pig", "shopIndex": 0, "fieldElement": {"size": [1, 2]}}],
    "obstacles": [{"name": "Tree", "shopIndex": 0, "fieldElement": {"size": [1, 1]}}],
    "levels": [
      {"size": [3, 3], "movableObjects": [{"element": "Pig", "position": [0, 0]}]},
      {"size": [3, 3], "obstacles": [{"element": "Tree", "position": [1, 1]}],
       "movableObjects": [{"element": "Pig", "position": [1, 0]}]},
      {"size": [3, 3], "movableObjects": [{"element": "Pig", "position": [2, 2]}]}
    ]})";
  std::string out, err;
  EXPECT_EQ(run({"verify"}, scenes.string(), out, err), 1);
  EXPECT_NE(out.find("level 1: "), std::string::npos);
  EXPECT_NE(
      err.find("level 2 (levels[1]): animal 0 (Pig) overlaps obstacle 0 (Tree) at cell (1, 1)"),
      std::string::npos)
      << err;
  EXPECT_NE(err.find("pawprint levels: level 2 is bad"), std::string::npos);
  EXPECT_EQ(err.find("level 3"), std::string::npos) << "stops at the first bad level";

  std::ofstream(scenes / "puzzle" / "levels.json") << R"({"levels": 3})";
  EXPECT_EQ(run({"verify"}, scenes.string(), out, err), 1);
  EXPECT_NE(err.find("levels.json: missing \"obstacles\""), std::string::npos) << err;
  fs::remove_all(scenes);
}

// A level database the tool reads from a scenes folder of its own.
struct LevelFiles {
  std::filesystem::path scenes;
  explicit LevelFiles(const std::string& levels,
                      const std::string& source = "\"puzzle/levels.json\"") {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "pawprint-levels-XXXXXX").string();
    if (::mkdtemp(folder.data())) scenes = folder;
    fs::create_directories(scenes / "assets");
    fs::create_directories(scenes / "puzzle");
    std::ofstream(scenes / "assets" / "puzzle.json")
        << R"({"Levels": {"type": "LevelDatabase", "source": )" + source + "}}";
    std::ofstream(scenes / "puzzle" / "levels.json") << levels;
  }
  ~LevelFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(scenes, ignored);
  }
};

std::string database(const std::string& pigSize, const std::string& levels) {
  return R"({"obstacles": [], "movableObjects": [{"name": "Pig", "shopIndex": 0,
             "fieldElement": {"size": )" +
         pigSize + R"(}}], "levels": )" + levels + "}";
}

std::string pigs(int count) {
  std::string list;
  for (int i = 0; i < count; ++i)
    list += std::string(i ? ", " : "") + R"({"element": "Pig", "position": [)" +
            std::to_string(i % 64) + ", " + std::to_string(i / 64 * 2) + "]}";
  return R"([{"size": [64, 64], "movableObjects": [)" + list + "]}]";
}

struct HostileLevels {
  const char* name;
  std::string levels;  // the whole levels.json
  const char* fault;   // a part of the tool's error output
  std::string source = "\"puzzle/levels.json\"";
};
void PrintTo(const HostileLevels& c, std::ostream* out) { *out << c.name; }

class LevelsToolRefuses : public ::testing::TestWithParam<HostileLevels> {};

TEST_P(LevelsToolRefuses, HostileDataWithItsPlaceInVerifyAndSolve) {
  const auto& c = GetParam();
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

}  // namespace
