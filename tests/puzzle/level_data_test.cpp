// The level database: reading the data file, the faults bad data gets, and the shipped database.
#include "puzzle/level/level_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace puzzle {
namespace {

// A fragment of a JSON object, with no braces and with a trailing comma, so it works only when a
// caller opens the object before it and puts another member after it. The order counts: Pig is
// animal 0, Tree obstacle 0 and Gate obstacle 1, whatever their shopIndex says.
const char* kKinds = R"(
  "movableObjects": [{"name": "Pig", "shopIndex": 0, "fieldElement": {"size": [1, 2]}}],
  "obstacles": [{"name": "Tree", "shopIndex": 0, "fieldElement": {"size": [1, 1]}},
                {"name": "Gate", "shopIndex": 3, "isMoving": true, "fieldElement": {"size": [1, 1]}}],
)";

// Pastes `levels` in verbatim as the value of the last member, so it may be any JSON value, even
// an object where a list belongs. Text that isn't JSON makes parse throw here, before the database
// sees it.
nlohmann::json document(const std::string& levels) {
  return nlohmann::json::parse("{" + std::string(kKinds) + "\"levels\": " + levels + "}");
}

TEST(LevelData, ReadsKindsLevelsAndPlacements) {
  LevelDatabase database;
  ASSERT_TRUE(database.read(document(R"([{"size": [3, 4],
      "obstacles": [{"element": "Gate", "position": [2, 2]}],
      "movableObjects": [{"element": "Pig", "position": [0, 1], "angle": -90}]}])"),
                            "levels.json"));
  // The checks below index into the database, so the counts that would make that invalid are
  // asserted and the test stops here when they are wrong.
  ASSERT_EQ(database.LevelsCount(), 1);
  EXPECT_EQ(database.MovableObjectsCount(), 1);
  EXPECT_EQ(database.ObstaclesCount(), 2);
  const Level* level = database.GetLevel(0);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Size(), (Int2{3, 4}));
  ASSERT_EQ(level->MovableObjects().size(), 1u);
  // Compares addresses: a placement points at the kind object the database itself holds, found by
  // its name, and carries no copy of it.
  EXPECT_EQ(level->MovableObjects()[0].element, database.GetMovableObject(0));
  EXPECT_EQ(level->MovableObjects()[0].angle, -90);
  EXPECT_EQ(level->GetObstacle(0).element->name, "Gate");
  EXPECT_TRUE(level->GetObstacle(0).element->isMoving);
  // An index outside the list gives nullptr and doesn't throw. With one level and two obstacle
  // kinds, 1 and 2 are the first indexes past the end.
  EXPECT_EQ(database.GetLevel(-1), nullptr);
  EXPECT_EQ(database.GetLevel(1), nullptr);
  EXPECT_EQ(database.GetObstacle(2), nullptr);
}

// Each case is read into a database of its own and its first fault is compared. The expected text
// is looked for as a part of the message, so a case can leave out the tail, as the one for the
// angle 45 does.
TEST(LevelData, BadDataIsRejectedWithItsPlace) {
  struct Case {
    const char* levels;
    const char* fault;
  };
  // Two cases depend on more than the bad value. Pig is a known animal, yet naming it under
  // obstacles is a fault, since the two lists of kinds are searched apart. The misspelt "postion"
  // also leaves the position missing, and the unknown field has to be the first fault reported.
  const Case cases[] = {
      {R"([{"size": [3], "movableObjects": [{"element": "Pig", "position": [0, 0]}]}])",
       "levels.json: levels[0].size: expected two whole numbers [x, y]"},
      {R"([{"size": [0, 4], "movableObjects": [{"element": "Pig", "position": [0, 0]}]}])",
       "levels.json: levels[0].size: a board is at least one cell each way"},
      {R"([{"size": [3, 4], "movableObjects": [{"element": "Wolf", "position": [0, 0]}]}])",
       "levels.json: levels[0].movableObjects[0].element: no animal kind named \"Wolf\""},
      {R"([{"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [0, 0], "angle": 45}]}])",
       "levels.json: levels[0].movableObjects[0].angle: 45 is not one of"},
      {R"([{"size": [3, 4], "movableObjects": []}])",
       "levels.json: levels[0]: a level needs at least one animal"},
      {R"([{"size": [3, 4], "movableObjects": [{"element": "Pig", "postion": [0, 0]}]}])",
       "levels.json: levels[0].movableObjects[0]: unknown field \"postion\""},
      {R"([{"size": [3, 4], "obstacles": [{"element": "Pig", "position": [0, 0]}],
            "movableObjects": [{"element": "Pig", "position": [1, 0]}]}])",
       "levels.json: levels[0].obstacles[0].element: no obstacle kind named \"Pig\""},
      {R"({"size": [3, 4]})", "levels.json: levels: expected a list"},
  };
  for (const auto& c : cases) {
    LevelDatabase database;
    EXPECT_FALSE(database.read(document(c.levels), "levels.json")) << c.levels;
    // Stops the test before faults()[0] would read from an empty list.
    ASSERT_FALSE(database.faults().empty()) << c.levels;
    EXPECT_NE(database.faults()[0].find(c.fault), std::string::npos)
        << database.faults()[0] << "\n  expected: " << c.fault;
    EXPECT_EQ(database.LevelsCount(), 0) << "a faulty file leaves the database empty";
  }
}

TEST(LevelData, TheDesignFieldsAreOptionalAndChecked) {
  LevelDatabase old;
  ASSERT_TRUE(old.read(document(R"([{"size": [3, 4],
      "movableObjects": [{"element": "Pig", "position": [0, 1]}]}])"),
                       "levels.json"));
  EXPECT_EQ(old.deadEndsFrom, 0) << "a file from before says nothing: dead ends nowhere";
  EXPECT_EQ(old.GetLevel(0)->note, "");

  // Builds its own text because document() has no room for another top-level member. `value` goes
  // in as raw JSON, so 11 arrives as a number and "\"11\"" as a string.
  auto withDeadEnds = [](const std::string& value) {
    return nlohmann::json::parse("{" + std::string(kKinds) + R"("deadEndsFrom": )" + value +
                                 R"(, "levels": [{"size": [3, 4], "note": "a rest",
                                   "movableObjects": [{"element": "Pig", "position": [0, 1]}]}]})");
  };
  LevelDatabase designed;
  ASSERT_TRUE(designed.read(withDeadEnds("11"), "levels.json"));
  EXPECT_EQ(designed.deadEndsFrom, 11);
  EXPECT_EQ(designed.GetLevel(0)->note, "a rest");
  // The negative number must get the full range message. For the string only the field's name is
  // required, which leaves the wording of the type fault open.
  for (const auto& [value, fault] :
       {std::pair<std::string, std::string>{"-1", "deadEndsFrom: a level number is 0..10000"},
        {"\"11\"", "deadEndsFrom: "}}) {
    LevelDatabase bad;
    EXPECT_FALSE(bad.read(withDeadEnds(value), "levels.json")) << value;
    ASSERT_FALSE(bad.faults().empty());
    EXPECT_NE(bad.faults()[0].find("levels.json: " + fault), std::string::npos) << bad.faults()[0];
  }
}

// The second Pig breaks two rules at once. Reading goes on after the first fault, so both are
// listed, the footprint before the repeated name. Both carry index 1, as the first Pig stays
// valid.
TEST(LevelData, DuplicateKindNamesAndBadFootprintsAreFaults) {
  LevelDatabase database;
  EXPECT_FALSE(database.read(nlohmann::json::parse(R"({
      "movableObjects": [{"name": "Pig", "shopIndex": 0, "fieldElement": {"size": [1, 2]}},
                         {"name": "Pig", "shopIndex": 1, "fieldElement": {"size": [0, 2]}}],
      "obstacles": [], "levels": []})"),
                             "db.json"));
  ASSERT_EQ(database.faults().size(), 2u);
  EXPECT_EQ(
      database.faults()[0],
      "db.json: movableObjects[1].fieldElement.size: a footprint is at least one cell each way");
  EXPECT_EQ(database.faults()[1], "db.json: movableObjects[1].name: \"Pig\" is named twice");
}

TEST(LevelData, MissingOrBrokenFilesAndUnsafeSourcesAreFaults) {
  LevelDatabase missing;
  missing.source = "puzzle/nothing-here.json";
  EXPECT_FALSE(missing.ensureLoaded("/nonexistent"));
  EXPECT_NE(missing.faults()[0].find("cannot open the level database"), std::string::npos);

  // The scenes folder given here exists, so the refusal comes from the source climbing out with
  // "..", and not from a folder that can't be found.
  LevelDatabase escaping;
  escaping.name = "Levels";
  escaping.source = "../../etc/passwd";
  EXPECT_FALSE(escaping.ensureLoaded(PAWPRINT_SOURCE_DIR "/scenes"));
  EXPECT_NE(escaping.faults()[0].find("must name a file inside the scenes folder"),
            std::string::npos);
}

// Holds facts about the shipped data, not only about the reader: editing levels.json can fail this
// test while the code is unchanged. The level count is a lower bound, so adding levels passes.
TEST(LevelData, TheShippedDatabaseLoads) {
  LevelDatabase database;
  database.source = "puzzle/levels.json";
  ASSERT_TRUE(database.ensureLoaded(PAWPRINT_SOURCE_DIR "/scenes"))
      << (database.faults().empty() ? "" : database.faults()[0]);
  EXPECT_GE(database.LevelsCount(), 200);
  EXPECT_EQ(database.GetLevel(0)->MovableObjects().size(), 3u) << "the first board has 3 animals";
  EXPECT_EQ(database.deadEndsFrom, 11);
  int largestX = 0, largestY = 0;
  bool gateBefore8 = false, gateLater = false;
  for (const auto& level : database.levels) {
    largestX = std::max(largestX, level.size.x);
    largestY = std::max(largestY, level.size.y);
    // level.index counts from 0, so index < 7 means levels 1 to 7. The conditional picks which of
    // the two flags a moving obstacle sets: a gate at index 7, which is level 8, sets gateLater.
    for (const auto& obstacle : level.obstacles)
      if (obstacle.element->isMoving) (level.index < 7 ? gateBefore8 : gateLater) = true;
  }
  // Exact values, unlike the level count: a board wider than 9 or taller than 11 fails here even
  // when it reads well.
  EXPECT_EQ(largestX, 9);
  EXPECT_EQ(largestY, 11);
  EXPECT_FALSE(gateBefore8) << "level 8 brings the first gate";
  EXPECT_TRUE(gateLater);
}

}  // namespace
}  // namespace puzzle
