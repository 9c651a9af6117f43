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

}  // namespace
