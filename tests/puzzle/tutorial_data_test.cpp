// Tutorial data: swipe directions, reading the data file against the level database, the faults
// bad data gets, and the shipped tutorials.
#include "puzzle/input/tutorial_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "puzzle/level/board_coordinates.h"
#include "puzzle/level/level_data.h"
#include "puzzle/level/level_solver.h"

namespace puzzle {
namespace {

// Checks how tutorial data is turned into steps and how faulty data is turned down. Small JSON
// texts are read against a two-level database shared by the tests, since a step is valid only if
// its animal exists in that level and can slide in the given direction. A failed read leaves its
// reasons in faults() and no tutorials behind. The last test loads the shipped files instead and
// plays each tutorial on the solver's board model, step after step.
TEST(TutorialSwipe, DirectionOfPressMinusCurrentPoint) {
  struct Case {
    engine::Vec2 delta;
    SwipeDirection direction;
  };
  // The delta is press minus current, so its sign runs against the finger's travel: a press at x
  // 100 dragged to x 40 gives 60, which is Left.
  const Case cases[] = {
      {{60, 10}, SwipeDirection::Left},    // the finger moved left
      {{-60, 10}, SwipeDirection::Right},  // ... right
      {{10, 60}, SwipeDirection::Down},    // y grows upwards: the finger moved down
      {{10, -60}, SwipeDirection::Top},
      {{50, 50}, SwipeDirection::Down},  // a diagonal counts as vertical
      {{50, -50}, SwipeDirection::Top},
  };
  for (const Case& c : cases)
    EXPECT_EQ(swipeDirectionOf(c.delta), c.direction) << c.delta.x << ", " << c.delta.y;
}

// Builds the level database on the first call and returns the same object afterwards, so level
// pointers taken from it stay usable across calls. The angles matter to the tests: in level 0
// animal 0 lies across the board (90) and animal 1 along it (0), while level 1 has a single animal
// lying along it (180).
LevelDatabase& twoLevels() {
  static LevelDatabase database;
  if (!database.loaded()) {
    const bool ok = database.read(nlohmann::json::parse(R"({
      "movableObjects": [{"name": "Pig", "shopIndex": 0, "fieldElement": {"size": [1, 2]}}],
      "obstacles": [],
      "levels": [
        {"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [0, 0], "angle": 90},
                                            {"element": "Pig", "position": [1, 1], "angle": 0}]},
        {"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [1, 1], "angle": 180}]}
      ]})"),
                                  "levels.json");
    EXPECT_TRUE(ok);
  }
  return database;
}

TEST(TutorialData, ReadsStepsAndFindsTheTutorialOfALevel) {
  TutorialDatabase tutorials;
  // Both steps fit their animals: animal 0 lies across the board and may go Right, animal 1 lies
  // along it and may go Top. The streamed fault is evaluated only when the read fails, so front()
  // is not called on the empty list of a good read.
  ASSERT_TRUE(tutorials.read(nlohmann::json::parse(R"({"tutorials": [
      {"level": 0, "steps": [{"carId": 0, "direction": "Right"}, {"carId": 1, "direction": "Top"}]}
    ]})"),
                             "tutorials.json", twoLevels()))
      << tutorials.faults().front();
  const TutorialInfo* tutorial = tutorials.GetTutorial(twoLevels().GetLevel(0));
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->StepsCount(), 2);
  EXPECT_EQ(tutorial->GetStep(1).carId, 1);
  EXPECT_EQ(tutorial->GetStep(1).direction, SwipeDirection::Top);
  // A level without a tutorial and a null level both give null, so a caller can pass on a failed
  // level lookup unchecked.
  EXPECT_EQ(tutorials.GetTutorial(twoLevels().GetLevel(1)), nullptr);
  EXPECT_EQ(tutorials.GetTutorial(nullptr), nullptr);
}

TEST(TutorialData, BadDataIsRejectedWithItsPlace) {
  struct Case {
    const char* tutorials;
    const char* fault;
  };
  const Case cases[] = {
      {R"([{"level": 5, "steps": [{"carId": 0, "direction": "Right"}]}])",
       "tutorials.json: tutorials[0].level: no level 5 in the level database (it has 2)"},
      {R"([{"level": "first", "steps": []}])",
       "tutorials.json: tutorials[0].level: expected a level index"},
      {R"([{"level": 0, "steps": []}])",
       "tutorials.json: tutorials[0].steps: expected a list of at least one step"},
      {R"([{"level": 0, "steps": [{"carId": 2, "direction": "Right"}]}])",
       "tutorials.json: tutorials[0].steps[0].carId: the level has animals 0..1, not 2"},
      {R"([{"level": 0, "steps": [{"carId": 0, "direction": "Up"}]}])",
       "tutorials.json: tutorials[0].steps[0].direction: expected one of"},
      {R"([{"level": 0, "steps": [{"carId": 0, "direction": "Top"}]}])",
       "tutorials.json: tutorials[0].steps[0].direction: animal 0 lies across the board"},
      {R"([{"level": 1, "steps": [{"carId": 0, "direction": "Left"}]}])",
       "tutorials.json: tutorials[0].steps[0].direction: animal 0 lies along the board"},
      {R"([{"level": 0, "steps": [{"carId": 0, "direction": "Right", "delay": 2}]}])",
       "tutorials.json: tutorials[0].steps[0]: unknown field \"delay\""},
  };
  for (const Case& c : cases) {
    TutorialDatabase tutorials;
    EXPECT_FALSE(
        tutorials.read(nlohmann::json::parse(std::string("{\"tutorials\": ") + c.tutorials + "}"),
                       "tutorials.json", twoLevels()));
    ASSERT_FALSE(tutorials.faults().empty()) << c.tutorials;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // case can therefore stop early, as "expected one of" does before the list of directions.
    EXPECT_EQ(tutorials.faults().front().rfind(c.fault, 0), 0u)
        << "got: " << tutorials.faults().front();
    // A rejected file must not leave the tutorials it had already read in the database.
    EXPECT_TRUE(tutorials.tutorials.empty());
  }
}

TEST(TutorialData, SourceOutsideTheScenesFolderIsRefused) {
  TutorialDatabase tutorials;
  tutorials.name = "AnimalJamTutorials";
  tutorials.source = "../secrets.json";
  // With a loaded level database in place, the source path is the only thing left to refuse.
  tutorials.levelDatabase = &twoLevels();
  EXPECT_FALSE(tutorials.ensureLoaded(PAWPRINT_SOURCE_DIR "/scenes"));
  // Exactly one fault means the refusal ends the load, with no further complaint about the file's
  // contents.
  ASSERT_EQ(tutorials.faults().size(), 1u);
  EXPECT_NE(tutorials.faults()[0].find("must name a file inside the scenes folder"),
            std::string::npos);
}

// The shipped tutorials load and cover the first two levels; played on the board model, every
// step moves its animal, and a tutorial that swipes every animal wins the board.
TEST(TutorialData, ShippedTutorialsPlayOnTheirBoards) {
  LevelDatabase levels;
  levels.name = "AnimalJamLevels";
  levels.source = "puzzle/levels.json";
  TutorialDatabase tutorials;
  tutorials.name = "AnimalJamTutorials";
  tutorials.source = "puzzle/tutorials.json";
  // Nothing in this test loads the levels itself. The GetLevel calls below rely on ensureLoaded
  // having filled this database through the pointer, so they must come after it.
  tutorials.levelDatabase = &levels;
  ASSERT_TRUE(tutorials.ensureLoaded(PAWPRINT_SOURCE_DIR "/scenes")) << tutorials.faults().front();
  EXPECT_NE(tutorials.GetTutorial(levels.GetLevel(0)), nullptr);
  EXPECT_NE(tutorials.GetTutorial(levels.GetLevel(1)), nullptr);
  for (const TutorialInfo& tutorial : tutorials.tutorials) {
    // Each tutorial gets a fresh board, and the moves add up on it, so a step is judged on the
    // board its earlier steps left behind.
    BoardModel board(*tutorial.level);
    for (int i = 0; i < tutorial.StepsCount(); ++i) {
      const auto& step = tutorial.GetStep(i);
      const auto slide = board.slide(step.carId, boardDirectionOf(step.direction));
      // A slide of zero cells still counts if the animal leaves the board with it; an empty result
      // never does.
      ASSERT_TRUE(slide && (slide->cells > 0 || slide->leaves))
          << "level " << tutorial.levelIndex << " step " << i << " does not move its animal";
      // slide() only works out the move. Without apply() the next step would be tested against
      // animals that should already be out of its way.
      board.apply(*slide);
    }
    // A tutorial with fewer steps than animals leaves the rest to the player, so a win is expected
    // only when the numbers match.
    if (tutorial.StepsCount() == board.animalCount()) {
      EXPECT_TRUE(board.won()) << "level " << tutorial.levelIndex;
    }
  }
}

}  // namespace
}  // namespace puzzle
