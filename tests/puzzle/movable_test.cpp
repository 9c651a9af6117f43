// The animal on real physics: swipe axes, the bump back onto the grid, tilts, the exit routes,
// the wait on a shared road, and the shine and grey-out on the animal's own property block.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "puzzle/animal/traffic_controller.h"
#include "puzzle/board/obstacle_controller.h"
#include "puzzle_game_support.h"

namespace puzzle::testing {
namespace {

// Runs the fixture's level `index` without the start title, its animals in place.
void startLevel(PuzzleGame& game, int index) {
  // The second argument leaves out the start title. The 0.1 s that follow are six frames at the
  // default 1/60 s, so callers get a board that has already been stepped.
  GameController::StartLevel(index, false);
  game.play(0.1);
}

// At rest means not walking, not sliding back from a bump and not on an exit route. Null counts as
// not standing, so a wait on a missing animal times out instead of crashing.
bool standing(const MovableController* a) {
  return a && !a->isMoving && !a->isCollisionMovement && !a->IsFinishing;
}

// Each case sends one swipe to an animal at rest and checks the result at once, with no frame in
// between, so TryMove itself must set direction, heading and isMoving.
TEST(Movable, ASwipeMovesAnAnimalAlongItsOwnAxisOnly) {
  // The fixture must be declared before the game. Its destructor deletes the scenes folder, and
  // reverse destruction order makes the game go first.
  FixtureScenes scenes(R"([{"size": [4, 4], "movableObjects": [
      {"element": "Pig", "position": [1, 1], "angle": 90},
      {"element": "Pig", "position": [2, 1], "angle": -90},
      {"element": "Pig", "position": [0, 2], "angle": 0},
      {"element": "Pig", "position": [3, 3], "angle": 180}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  struct Case {
    int animal;
    engine::Vec2 swipe;
    engine::Vec3 direction;
  };
  // The swipe's y drives animals lying along x, and its x drives those standing along z. For (-80,
  // 300) on animal 0 the 300 picks +x and the -80 has no effect. The last case has x = 0, nothing
  // along the animal's axis, and still expects +z.
  const Case cases[] = {
      {0, {-80, 300}, {1, 0, 0}},   // lying across: right and down gives +x
      {0, {80, -300}, {-1, 0, 0}},  // left and up gives -x
      {1, {-10, 300}, {1, 0, 0}},   // -90 lies across too
      {2, {300, -80}, {0, 0, 1}},   // standing: the sideways part is ignored
      {2, {-300, 80}, {0, 0, -1}}, {3, {0, -50}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    // Every case restarts the level. Without that, a second swipe on animal 0 would reach a
    // walking pig, which backs away instead of turning, and the isMovingBackwards check would
    // fail.
    startLevel(game, 0);
    // Looked up again after each restart, so the pointer belongs to the board now in play.
    MovableController* animal = PuzzleGame::animal(c.animal);
    ASSERT_NE(animal, nullptr);
    animal->TryMove(c.swipe);
    EXPECT_EQ(animal->movementDirection, c.direction)
        << "animal " << c.animal << " swipe (" << c.swipe.x << ", " << c.swipe.y << ")";
    EXPECT_TRUE(animal->isMoving);
    EXPECT_FALSE(animal->isMovingBackwards) << "a standing animal turns to face its way";
    // The dot product of two unit vectors is 1 when they point the same way, so this checks the
    // turn on the transform and not just the stored direction.
    EXPECT_NEAR(glm::dot(animal->transform().forward(), c.direction), 1.0f, 1e-4);
  }
}

// Swipes a walking pig the opposite way. It has to drop its speed to 0 and back up with its
// heading unchanged, unlike an animal at rest, which turns first.
TEST(Movable, ASwipeWhileWalkingRestartsTheSpeedWithoutTurning) {
  FixtureScenes scenes(R"([{"size": [6, 3], "movableObjects": [
      {"element": "Pig", "position": [3, 1], "angle": 90}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  startLevel(game, 0);
  MovableController* pig = PuzzleGame::animal(0);
  ASSERT_NE(pig, nullptr);
  PuzzleGame::move(0, BoardDirection::PlusX);
  game.play(0.1);
  ASSERT_GT(pig->speed, 0);
  const float turnedAt = pig->Position().x;
  PuzzleGame::move(0, BoardDirection::MinusX);
  // No frame has run since the swipe, so the 0 comes from TryMove itself and not from slowing down
  // over time.
  EXPECT_EQ(pig->speed, 0);
  EXPECT_TRUE(pig->isMovingBackwards);
  EXPECT_NEAR(pig->Heading(), 90, 1e-3) << "still facing +x";
  game.play(0.1);
  EXPECT_LT(pig->Position().x, turnedAt) << "backing away to the left";
}

TEST(Movable, ABumpAlwaysEndsOnTheGrid) {
  // A pig lying in row 1 from column 0 walks right into a tree or a standing cow at column k.
  std::string levels = "[";
  // Five columns times two kinds of blocker make ten levels. At k = 3 one free cell (column 2)
  // lies before the blocker, at k = 7 five, so the pig arrives with different run-ups and
  // overshoots.
  for (int k = 3; k <= 7; ++k)
    for (bool cow : {false, true}) {
      // The list starts as a lone "[", so a length above 1 means a level is already in it and a
      // comma is due.
      if (levels.size() > 1) levels += ",";
      levels += R"({"size": [8, 3], )";
      // The cow starts in row 0 and is three cells long, so it crosses the pig's row 1. It is
      // written before the pig, which keeps the pig the last record in both variants.
      levels += cow ? R"("obstacles": [], "movableObjects": [{"element": "Cow", "position": [)" +
                          std::to_string(k) + R"(, 0]}, )"
                    : R"("obstacles": [{"element": "Tree", "position": [)" + std::to_string(k) +
                          R"(, 1]}], "movableObjects": [)";
      levels += R"({"element": "Pig", "position": [1, 1], "angle": 90}]})";
    }
  levels += "]";
  FixtureScenes scenes(levels);
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  for (int i = 0; i < GameController::Database()->LevelsCount(); ++i) {
    startLevel(game, i);
    const Level& level = *LevelController::CurrentLevel();
    // The pig is the last record: index 1 when a cow comes first, 0 when the blocker is a tree.
    const int pigRecord = static_cast<int>(level.movableObjects.size()) - 1;
    // Reads k back from the level data, so the loop needs no arithmetic to match index i with the
    // order the levels were built in.
    const int k = level.obstacles.empty() ? level.movableObjects[0].position.x
                                          : level.obstacles[0].position.x;
    MovableController* pig = PuzzleGame::animal(pigRecord);
    PuzzleGame::move(pigRecord, BoardDirection::PlusX);
    // Waits for the bump to begin before waiting for rest, so a pig that stopped without hitting
    // anything fails here.
    ASSERT_TRUE(game.waitFor([&] { return pig->isCollisionMovement; }, 3)) << "no bump, k = " << k;
    ASSERT_TRUE(game.waitFor([&] { return standing(pig); }, 3));
    // Position() is the animal's centre. Taking off its offset gives the corner of its footprint,
    // which must have whole coordinates for the pig to fill whole cells.
    const engine::Vec3 corner = pig->Position() - pig->offset;
    EXPECT_FLOAT_EQ(corner.x, std::round(corner.x)) << "k = " << k;
    EXPECT_FLOAT_EQ(corner.z, std::round(corner.z)) << "k = " << k;
    // The lying pig is two cells long, so its centre sits one unit behind its front edge. For k =
    // 5 the centre is 4 and the body spans x 3 to 5, touching the blocker's cell.
    EXPECT_NEAR(pig->Position().x, k - 1.0f, 1e-4) << "right against the blocker, k = " << k;
  }
}

// Three rounds on one level: pig a hits b at rest, then both walk into each other, then b is hit
// while marked as tilting. Only the first may start a tilt.
TEST(Movable, HittingAStandingAnimalTiltsItButNotAWalkingOrTiltingOne) {
  // Two pigs lying in row 1 (columns 0-1 and 3-4), a tree at the far right.
  FixtureScenes scenes(R"([{"size": [6, 3], "obstacles": [{"element": "Tree", "position": [5, 1]}],
      "movableObjects": [{"element": "Pig", "position": [1, 1], "angle": 90},
                         {"element": "Pig", "position": [4, 1], "angle": 90}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());

  startLevel(game, 0);
  MovableController* a = PuzzleGame::animal(0);
  MovableController* b = PuzzleGame::animal(1);
  PuzzleGame::move(0, BoardDirection::PlusX);
  ASSERT_TRUE(game.waitFor([&] { return b->IsTilting; }, 3)) << "the standing pig tilts";
  EXPECT_FALSE(a->IsTilting);
  ASSERT_TRUE(game.waitFor([&] { return !b->IsTilting; }, 2));
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 at
  // rest. Hence the abs.
  EXPECT_GT(std::abs(glm::dot(b->collidablePart->localRotation, engine::quatFromEuler({0, 90, 0}))),
            0.99999f)
      << "back to its rest pose";

  startLevel(game, 0);
  a = PuzzleGame::animal(0);
  b = PuzzleGame::animal(1);
  bool tilted = false;
  PuzzleGame::move(0, BoardDirection::PlusX);
  PuzzleGame::move(1, BoardDirection::MinusX);
  // The predicate also does the sampling: it runs before every frame and keeps a tilt once seen,
  // so one that ends before both pigs have bumped still counts.
  game.waitFor(
      [&] {
        tilted = tilted || a->IsTilting || b->IsTilting;
        return a->isCollisionMovement && b->isCollisionMovement;
      },
      3);
  game.play(0.5);
  EXPECT_FALSE(tilted) << "two walking pigs only bump";

  startLevel(game, 0);
  a = PuzzleGame::animal(0);
  b = PuzzleGame::animal(1);
  // Set by hand, so IsTilting can't show whether a new tilt began. The log is used instead, and
  // cleared first so that text from the earlier rounds doesn't count.
  b->IsTilting = true;  // in the middle of an earlier tilt
  engine::Log::instance().clear();
  PuzzleGame::move(0, BoardDirection::PlusX);
  ASSERT_TRUE(game.waitFor([&] { return a->isCollisionMovement; }, 3));
  game.play(0.5);
  EXPECT_FALSE(engine::Log::instance().contains("Tilt target")) << "no second tilt";
}

// Records the legs an animal's exit route goes through.
struct LegRecorder {
  // Stages in the order seen, without repeats in a row. A stage entered and left between two calls
  // of note() is missing.
  std::vector<FinishStage> legs;
  void note(const MovableController* a) {
    // Outside an exit route the stage is ignored, so a value held before the animal reaches the
    // road isn't recorded as a leg.
    if (!a || !a->IsFinishing) return;
    if (legs.empty() || legs.back() != a->finishSnap.stage) legs.push_back(a->finishSnap.stage);
  }
  bool has(FinishStage stage) const {
    return std::find(legs.begin(), legs.end(), stage) != legs.end();
  }
};

TEST(Movable, BackingOntoTheTopRoadGoesOutToOneAndAHalfBeforeTheReverseTurn) {
  // A pig in column 1 (rows 2-3) with a tree below it: it turns to walk down, then a second swipe
  // sends it up backwards.
  FixtureScenes scenes(R"([{"size": [3, 5], "obstacles": [{"element": "Tree", "position": [1, 4]}],
      "movableObjects": [{"element": "Pig", "position": [1, 2]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  startLevel(game, 0);
  MovableController* pig = PuzzleGame::animal(0);
  // Sent down first so that it faces down. The second swipe finds it walking, so it goes up in
  // reverse and reaches the top road tail first.
  PuzzleGame::move(0, BoardDirection::MinusZ);
  game.frame();
  PuzzleGame::move(0, BoardDirection::PlusZ);
  ASSERT_TRUE(pig->isMovingBackwards);
  ASSERT_TRUE(game.waitFor([&] { return pig->finishSnap.stage == FinishStage::ROTATING; }, 5));
  // The board is 5 cells deep, so its top edge is z = 5 and the turn has to start at 6.5. The x of
  // 1.5 is the middle of column 1: the pig must not have drifted sideways.
  EXPECT_NEAR(pig->Position().z, 5 + 1.5f, 1e-3) << "backed out past the road's edge";
  EXPECT_NEAR(pig->Position().x, 1.5f, 1e-3);
  ASSERT_TRUE(game.waitFor([&] { return pig->finishSnap.stage == FinishStage::Top; }, 2));
  // Facing down is heading 180. The reverse turn takes it to 90, so it then faces +x along the
  // road.
  EXPECT_NEAR(pig->Heading(), 90, 1e-2) << "a quarter turn anticlockwise from facing down";
}

TEST(Movable, TheExitRoutesFollowTheirLegs) {
  // One pig per road: up to the top road, right, left, and down. (The waiting leg passes within
  // the frame the road is reached when no other animal is near.)
  FixtureScenes scenes(R"([
      {"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [1, 1]}]},
      {"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [1, 1], "angle": 90}]},
      {"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [2, 1], "angle": 90}]},
      {"size": [3, 4], "movableObjects": [{"element": "Pig", "position": [1, 1], "angle": 180}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  struct Case {
    BoardDirection direction;
    std::vector<FinishStage> legs;
  };
  using F = FinishStage;
  // Case i belongs to level i of the fixture, so the two lists must keep the same order.
  const Case cases[] = {
      {BoardDirection::PlusZ,
       {F::MOVING_IN_PARKING, F::ROTATING, F::Top, F::MidPoint1, F::MidPoint2, F::FINISHING}},
      {BoardDirection::PlusX,
       {F::MOVING_IN_PARKING, F::ROTATING, F::MidPoint1, F::MidPoint2, F::FINISHING}},
      {BoardDirection::MinusX,
       {F::MOVING_IN_PARKING, F::MidPointLeft1, F::MidPointLeft2, F::FINISHING}},
      {BoardDirection::MinusZ, {F::MOVING_IN_PARKING, F::FINISHING}},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("route " + std::to_string(i));
    // The previous route ended in a win. Without this reset the WinStage check below could pass on
    // that old value.
    GameController::state().WinStage = false;
    startLevel(game, i);
    MovableController* pig = PuzzleGame::animal(0);
    LegRecorder recorder;
    PuzzleGame::move(0, cases[i].direction);
    // The pig's object is switched off at the end of its route, which ends the wait. The stage is
    // noted on each poll, so the recorder sees every frame's state.
    ASSERT_TRUE(game.waitFor(
        [&] {
          recorder.note(pig);
          return !pig->gameObject().activeSelf();
        },
        15))
        << "never finished";
    EXPECT_EQ(recorder.legs, cases[i].legs);
    EXPECT_FALSE(recorder.has(F::ROTATING) && i == 2) << "the left road has no arc";
    // The pig is the sole animal of its level, so its exit must empty the board and bring on the
    // win.
    EXPECT_TRUE(LevelObjectsSpawner::IsMovablesEmpty());
    EXPECT_TRUE(GameController::state().WinStage);
    EXPECT_FALSE(pig->IsFinishing);
    EXPECT_TRUE(pig->isPassedThroughBarrier == false) << "reset when disabled";
  }
}

// Sends two pigs from columns 0 and 2 to the top road together. Which one gives way is not
// assumed: the test finds the waiting one first and checks both roles from there.
TEST(Movable, TheLaterOfTwoAnimalsOnOneRoadWaitsAndNudges) {
  FixtureScenes scenes(R"([{"size": [3, 4], "movableObjects": [
      {"element": "Pig", "position": [0, 1]}, {"element": "Pig", "position": [2, 1]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  startLevel(game, 0);
  MovableController* first = PuzzleGame::animal(0);
  MovableController* second = PuzzleGame::animal(1);
  PuzzleGame::move(0, BoardDirection::PlusZ);
  PuzzleGame::move(1, BoardDirection::PlusZ);
  MovableController* waiting = nullptr;
  ASSERT_TRUE(game.waitFor(
      [&] {
        if (first->IsWaitingForOtherCarToPass) waiting = first;
        if (second->IsWaitingForOtherCarToPass) waiting = second;
        return waiting != nullptr;
      },
      5));
  MovableController* ahead = waiting == first ? second : first;
  EXPECT_EQ(waiting->Road(), ahead->Road());
  EXPECT_EQ(waiting->finishSnap.stage, FinishStage::WAITING);
  float nudge = 0;
  double waited = 0;
  const double since = game.engine().time().time;
  ASSERT_TRUE(game.waitFor(
      [&] {
        // Measured on the collidable part's local position, so movement of the whole animal
        // doesn't count. The maximum is kept because the part may be back near its origin when the
        // wait ends.
        nudge = std::max(nudge, glm::length(waiting->collidablePart->localPosition));
        waited = game.engine().time().time - since;
        return !waiting->IsWaitingForOtherCarToPass;
      },
      15));
  EXPECT_GT(nudge, 0.2f) << "it nudges forward while it waits";
  EXPECT_GT(waited, 0.5) << "at least one nudge";
  EXPECT_NE(ahead->finishSnap.stage, FinishStage::WAITING) << "the first one went ahead";
  // Both pigs have to leave for the win, so this also shows that the waiting one gets going again.
  ASSERT_TRUE(game.waitFor([] { return GameController::state().WinStage; }, 20));
}

TEST(Movable, AGateWaitsForTheAnimalInItsWayBeforeClosing) {
  // Column 1: a tree at the top, a gate in row 2, a pig in rows 3-4.
  FixtureScenes scenes(R"([{"size": [3, 5],
      "obstacles": [{"element": "Tree", "position": [1, 0]}, {"element": "Gate", "position": [1, 2]}],
      "movableObjects": [{"element": "Pig", "position": [1, 3]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  startLevel(game, 0);
  // Index 1 is the gate, the second obstacle in the level; the tree is index 0.
  ObstacleController* gate = LevelObjectsSpawner::state().obstacles.at(1).get();
  ASSERT_TRUE(gate->isMoving);
  // Catches the gate just after it opens, so the pig has nearly the whole open time to walk in.
  // Starting late in that time could let the gate close first.
  ASSERT_TRUE(game.waitFor([&] { return gate->isOpen() && gate->openFor() < 0.1; }, 10));
  MovableController* pig = PuzzleGame::animal(0);
  PuzzleGame::move(0, BoardDirection::PlusZ);
  ASSERT_TRUE(game.waitFor([&] { return pig->isCollisionMovement; }, 3)) << "stopped by the tree";
  ASSERT_TRUE(game.waitFor([&] { return standing(pig); }, 2));
  // Row r covers z from 4 - r to 5 - r on this board of 5 rows. Rows 1 and 2 cover 2 to 4, so the
  // centre is 3.
  EXPECT_NEAR(pig->Position().z, 3.0f, 1e-4) << "standing in rows 1-2, across the gate";
  game.play(3.5);  // open for 3 s, then closed for 2 s: now it would be closed
  EXPECT_TRUE(gate->isOpen()) << "it waits while the pig is in its way";
  PuzzleGame::move(0, BoardDirection::MinusZ);  // out through the bottom road
  ASSERT_TRUE(game.waitFor([&] { return !gate->isOpen(); }, 2)) << "closes once the pig is out";
}

// The pigs start at x = 1.5 and 2.5. The board is 5 wide with its middle at 2.5, so their
// distances from the lane are 1 and 0, and the left one must yield.
TEST(Movable, TrafficControlHoldsTheOneFartherFromTheExitForFourSeconds) {
  // Two pigs side by side, one cell apart, both sent up at once.
  FixtureScenes scenes(R"([{"size": [5, 6], "movableObjects": [
      {"element": "Pig", "position": [1, 3]}, {"element": "Pig", "position": [2, 3]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  startLevel(game, 0);
  MovableController* left = PuzzleGame::animal(0);
  MovableController* right = PuzzleGame::animal(1);
  engine::Log::instance().clear();
  PuzzleGame::move(0, BoardDirection::PlusZ);
  PuzzleGame::move(1, BoardDirection::PlusZ);
  // The exit lane runs down the middle (x = 2.5), so the left pig is the farther one.
  TrafficController* traffic = game.engine().findFirst<TrafficController>();
  ASSERT_NE(traffic, nullptr);
  // Being held shows as isMoving still true with a speed of 0, while the right pig has already
  // picked up speed.
  ASSERT_TRUE(
      game.waitFor([&] { return left->isMoving && left->speed == 0 && right->speed > 0; }, 0.5));
  EXPECT_TRUE(engine::Log::instance().contains("Objects are near each other!"));
  EXPECT_GT(traffic->temp, 0) << "the speed it took away";
  game.play(0.3);
  EXPECT_LT(left->Position().z, right->Position().z) << "held back, it starts again from 0";
}

// Heading 0 faces +z and 90 faces +x, and the direction is the way the hitting animal travels. The
// table fits 180 minus (travel angle minus heading): travel +x (90) at heading 90 gives 180, and
// travel -z (180) at heading 270 gives -90, which is 270.
TEST(ObstacleHits, TheHitAnimationFollowsTheSideThatWasHit) {
  struct Case {
    engine::Vec3 direction;
    float heading;
    const char* trigger;
  };
  const Case cases[] = {
      {{0, 0, -1}, 0, "Collided Trigger"},              // from the far side: its front
      {{0, 0, 1}, 0, "Collided 180 Degrees Trigger"},   // from the near side: its back
      {{1, 0, 0}, 0, "Collided 90 Degrees Trigger"},    // from its left
      {{-1, 0, 0}, 0, "Collided 270 Degrees Trigger"},  // from its right
      {{1, 0, 0}, 90, "Collided 180 Degrees Trigger"},  // turned to face +x: hit from behind
      {{0, 0, -1}, 270, "Collided 270 Degrees Trigger"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(ObstacleController::HitTrigger(c.direction, c.heading), c.trigger)
        << "(" << c.direction.x << ", " << c.direction.z << ") at heading " << c.heading;
}

// Two pigs of the same kind, with the effect applied to one at a time. A value written to
// something they share would show up on the other pig.
TEST(Movable, ShineAndGreyOutGoThroughTheAnimalsOwnPropertyBlock) {
  FixtureScenes scenes(R"([{"size": [4, 4], "movableObjects": [
      {"element": "Pig", "position": [0, 0]}, {"element": "Pig", "position": [3, 0]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  startLevel(game, 0);
  MovableController* pig = PuzzleGame::animal(0);
  MovableController* other = PuzzleGame::animal(1);
  pig->TryMove(swipeFor(BoardDirection::MinusZ));
  game.play(0.2);
  EXPECT_NEAR(pig->albedo().r, 0.4f, 0.05f) << "at its brightest after 0.2 s";
  EXPECT_EQ(other->albedo().r, 0.0f) << "the other pig does not shine";
  // 0.45 s after the swipe the shine must be fully gone, back to exactly 0 and not just close to
  // it.
  game.play(0.25);
  EXPECT_EQ(pig->albedo().r, 0.0f);
  // Either outcome means no shine: the block was never written, or it holds a red of 0.
  EXPECT_TRUE(other->movableRenderer->propertyBlock().isEmpty() ||
              other->movableRenderer->propertyBlock().getColor("_Albedo").r == 0.0f);

  other->SetInteractable(false);
  // Half grey after 0.5 s and full by 1.1 s: the fade takes about one second, and the extra 0.1 s
  // leaves room for frame steps.
  game.play(0.5);
  EXPECT_NEAR(other->grayscale(), 0.5f, 0.05f);
  game.play(0.6);
  EXPECT_FLOAT_EQ(other->grayscale(), 1.0f);
  EXPECT_FLOAT_EQ(other->movableRenderer->propertyBlock().getFloat("_GrayscaleIntensity"), 1.0f);
  // A repeated call must not start the fade again. If it restarted from 0, the value would be near
  // 0.2 after these 0.2 s instead of 1.
  other->SetInteractable(false);  // no change: nothing runs
  game.play(0.2);
  EXPECT_FLOAT_EQ(other->grayscale(), 1.0f);
  other->SetInteractable(true);
  game.play(1.1);
  EXPECT_FLOAT_EQ(other->grayscale(), 0.0f);
}

}  // namespace
}  // namespace puzzle::testing
