// The level generator: the teaching levels it opens with, a board made to a plan, the same
// boards for the same seed, and a written database that reads back as it was.
#include "puzzle/level/level_generator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "puzzle/level/level_checks.h"

namespace puzzle {
namespace {

// Counts the obstacles of one kind by name, each comparison adding 0 or 1. Animals aren't looked
// at, and a name the level doesn't use gives 0.
int count(const Level& level, const char* kind) {
  int n = 0;
  for (const auto& o : level.obstacles) n += o.element->name == kind;
  return n;
}

TEST(LevelGenerator, TheFirstLevelsTeachOneThingAtATime) {
  GeneratorSettings settings;
  settings.count = 12;
  settings.seed = 9;
  LevelDatabase database;
  std::string error;
  ASSERT_TRUE(generateLevels(settings, database, error)) << error;
  ASSERT_EQ(database.LevelsCount(), 12);
  EXPECT_EQ(database.deadEndsFrom, 11);

  // The first three are the tutorials' boards, whatever the seed.
  EXPECT_EQ(database.GetLevel(0)->size, (Int2{3, 4}));
  EXPECT_EQ(database.GetLevel(0)->movableObjects[0].position, (Int2{1, 1}));
  EXPECT_EQ(database.GetLevel(2)->size, (Int2{4, 4}));

  // Moves beyond one for each animal. An animal leaves by a single move, so a solution of 5 steps
  // for 4 animals has 1 move that only shifts an animal aside. The entries are in level order, so
  // partWay[6] belongs to level 7.
  std::vector<int> partWay;
  for (const Level& level : database.levels) {
    SCOPED_TRACE("level " + std::to_string(level.index + 1));
    const LevelReport report = checkLevel(level);
    // Must come before report.solution is read below. A failure ends the whole test, so the
    // indexes used after the loop can rely on twelve entries.
    ASSERT_TRUE(report.sound()) << report.faults[0];
    EXPECT_FALSE(spawnOrderWins(level));
    partWay.push_back(
        static_cast<int>(report.solution->steps.size() - level.movableObjects.size()));
    // Indexes 0 to 9 are levels 1 to 10, the ones before deadEndsFrom. The survey has to be
    // complete as well, because a count of zero from one cut off at its state limit would prove
    // nothing.
    if (level.index < 10) {
      const DeadEndSurvey survey = surveyDeadEnds(level, 100'000);
      EXPECT_TRUE(survey.complete && survey.deadEnds == 0);
    }
  }
  EXPECT_EQ(partWay[5], 0) << "up to the sixth, animals leave one move each";
  EXPECT_GE(partWay[6], 1) << "the seventh needs a move aside";
  EXPECT_EQ(count(database.levels[3], "Tree") + count(database.levels[3], "HayBale"), 1);
  EXPECT_EQ(count(database.levels[7], "Gate"), 1) << "the eighth brings the gate";
  EXPECT_GE(count(database.levels[9], "HayBale"), 3) << "the tenth a side of hay bales";
  for (int i = 10; i < 12; ++i) EXPECT_GE(partWay[static_cast<size_t>(i)], 1);
}

// Both calls get the same plan, the seed 77 and the same kinds, so any difference between the
// boards would come from the generator itself.
TEST(LevelGenerator, ABoardMadeToAPlanMeetsItAndTheSameSeedMakesTheSameBoard) {
  LevelDatabase kinds;
  addGeneratorKinds(kinds);
  LevelPlan plan;
  plan.size = {7, 9};
  plan.animals = 14;
  plan.partWay = 2;
  plan.obstacles = 2;
  plan.gates = 1;
  plan.cows = 3;
  plan.bears = 1;
  plan.target = 18;
  plan.deadEnds = true;
  Level a, b;
  GeneratedLevel madeA, madeB;
  ASSERT_TRUE(generateLevel(plan, 77, kinds, a, madeA));
  ASSERT_TRUE(generateLevel(plan, 77, kinds, b, madeB));
  EXPECT_EQ(a.size, plan.size);
  EXPECT_EQ(a.movableObjects.size(), 14u);
  // The plan asks for 2 part-way moves and 1 is accepted, so that number is an aim. The size, the
  // animals and the gate are checked exactly.
  EXPECT_GE(madeA.difficulty.partWay, 1);
  EXPECT_GE(madeA.difficulty.gateMoves, 1) << "an animal times a gate";
  EXPECT_EQ(count(a, "Gate"), 1);
  EXPECT_TRUE(layoutFaults(a).empty());
  ASSERT_EQ(a.movableObjects.size(), b.movableObjects.size());
  for (size_t i = 0; i < a.movableObjects.size(); ++i) {
    EXPECT_EQ(a.movableObjects[i].position, b.movableObjects[i].position);
    EXPECT_EQ(a.movableObjects[i].angle, b.movableObjects[i].angle);
  }
  // Compared without a tolerance, as equal boards have to be measured to the identical score.
  EXPECT_EQ(madeA.difficulty.score, madeB.difficulty.score);
}

// The made database is written as text, parsed and passed through the same read() as a shipped
// file, so generated data also has to satisfy the reader's checks.
TEST(LevelGenerator, AWrittenDatabaseReadsBackAsItWas) {
  GeneratorSettings settings;
  settings.count = 11;
  settings.seed = 3;
  settings.threads = 2;
  LevelDatabase made;
  std::string error;
  ASSERT_TRUE(generateLevels(settings, made, error)) << error;
  LevelDatabase read;
  ASSERT_TRUE(read.read(nlohmann::json::parse(writeLevelDatabase(made)), "written.json"))
      << read.faults()[0];
  EXPECT_EQ(read.deadEndsFrom, made.deadEndsFrom);
  ASSERT_EQ(read.LevelsCount(), made.LevelsCount());
  ASSERT_EQ(read.MovableObjectsCount(), made.MovableObjectsCount());
  for (int k = 0; k < made.ObstaclesCount(); ++k) {
    EXPECT_EQ(read.GetObstacle(k)->name, made.GetObstacle(k)->name);
    EXPECT_EQ(read.GetObstacle(k)->isMoving, made.GetObstacle(k)->isMoving);
    EXPECT_EQ(read.GetObstacle(k)->Size(), made.GetObstacle(k)->Size());
  }
  for (int i = 0; i < made.LevelsCount(); ++i) {
    const Level& x = *made.GetLevel(i);
    const Level& y = *read.GetLevel(i);
    EXPECT_EQ(x.size, y.size);
    EXPECT_EQ(x.note, y.note);
    ASSERT_EQ(x.movableObjects.size(), y.movableObjects.size());
    ASSERT_EQ(x.obstacles.size(), y.obstacles.size());
    for (size_t m = 0; m < x.movableObjects.size(); ++m) {
      // Kinds are compared by name, since each database owns its own kind objects and the pointers
      // differ.
      EXPECT_EQ(x.movableObjects[m].element->name, y.movableObjects[m].element->name);
      EXPECT_EQ(x.movableObjects[m].position, y.movableObjects[m].position);
      EXPECT_EQ(x.movableObjects[m].angle, y.movableObjects[m].angle);
    }
    for (size_t o = 0; o < x.obstacles.size(); ++o) {
      EXPECT_EQ(x.obstacles[o].element->name, y.obstacles[o].element->name);
      EXPECT_EQ(x.obstacles[o].position, y.obstacles[o].position);
    }
  }
}

}  // namespace
}  // namespace puzzle
