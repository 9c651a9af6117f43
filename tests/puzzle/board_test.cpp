// The board around the animals: the win coins and their rain, coins on real physics, the traffic
// light, the start title's sizes and the camera's fit.
#include <gtest/gtest.h>

#include "engine/scene/object_pools.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "puzzle/board/camera_controller.h"
#include "puzzle/board/coins.h"
#include "puzzle/board/traffic_light.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle_game_support.h"

namespace puzzle::testing {
namespace {

// Ten pigs standing side by side: a 20-coin win.
const char* kTenPigs = R"([{"size": [10, 3], "movableObjects": [
    {"element": "Pig", "position": [0, 0]}, {"element": "Pig", "position": [1, 0]},
    {"element": "Pig", "position": [2, 0]}, {"element": "Pig", "position": [3, 0]},
    {"element": "Pig", "position": [4, 0]}, {"element": "Pig", "position": [5, 0]},
    {"element": "Pig", "position": [6, 0]}, {"element": "Pig", "position": [7, 0]},
    {"element": "Pig", "position": [8, 0]}, {"element": "Pig", "position": [9, 0]}]}])";

// Gives an empty string when the HUD or its coin text is missing, so a caller's comparison fails
// with a readable mismatch instead of a null access.
std::string hudCoins() {
  UIController* hud = UIController::instance();
  return hud && hud->GetCoinsText() ? hud->GetCoinsText()->text : "";
}

// Counts the coins of the rain's pool that are in use; the tests take zero as the sign that each
// coin of the rain has finished.
int activeCoins(engine::Engine& engine) { return engine.pools().activeCount(CoinsRain::kPool); }

TEST(Board, ATwentyCoinWinCreditsAtOnceAndTheRewardedRainBringsEightyMore) {
  FixtureScenes scenes(kTenPigs);
  PuzzleGame game(atLevel(0, 5), scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  // Neighbours leave in opposite directions, even pigs towards +z and odd ones towards -z, with
  // half a second between moves.
  for (int i = 0; i < 10; ++i) {
    PuzzleGame::move(i, i % 2 ? BoardDirection::MinusZ : BoardDirection::PlusZ);
    game.play(0.5);
  }
  ASSERT_TRUE(game.waitFor([] { return GameController::state().WinStage; }, 20));
  EnvironmentController* environment = PuzzleGame::environment();
  // Two coins for each of ten pigs makes 20, which lies between the limits that WinCoins applies
  // and so is paid unchanged.
  EXPECT_EQ(environment->winAmountOfCoins, 20);
  EXPECT_EQ(PuzzleGame::coins(), 5 + 20) << "credited at once";
  EXPECT_EQ(hudCoins(), "20") << "the \"+10\" is replaced in the same call";
  // This counter drives the number on the win panel and is separate from the balance: it stands at
  // 10 while 20 coins are already credited. The rain below continues from this 10.
  EXPECT_EQ(environment->collectedAmount, 10);
  EXPECT_FALSE(UITouchHandler::state().Enabled);
  EXPECT_TRUE(environment->winPanel()->winCanvas->activeSelf());
  EXPECT_TRUE(UIController::instance()->isFading()) << "the level-complete screen follows a fade";

  game.play(1.0);
  environment->OnRewardedGiven(true);
  // AdsManager::InterstitialConditionsMet needs this count above 4, so setting it to 0 holds
  // interstitials back after a rewarded video.
  EXPECT_EQ(GameController::state().TurnsAfterRewardVideo, 0);
  // The win grows from 20 to 100, the first 20 plus the 4 x 20 that rain down.
  EXPECT_EQ(environment->winAmountOfCoins, 100);
  EXPECT_TRUE(environment->additionalCoinsAnimation);
  EXPECT_EQ(activeCoins(game.engine()), 80) << "4 x 20 coins rain";
  // They land on the road sides around the board.
  const Int2 size = LevelController::CurrentLevel()->size;
  // For this 10 x 3 board the allowed strip runs from -3 to 13 in x and from -3 to 6 in z, 3 units
  // beyond each edge.
  for (Coin* coin : game.engine().findAll<Coin>()) {
    const engine::Vec3 p = coin->transform().position();
    EXPECT_GE(p.x, -3.0f);
    EXPECT_LE(p.x, size.x + 3.0f);
    EXPECT_GE(p.z, -3.0f);
    EXPECT_LE(p.z, size.y + 3.0f);
  }
  // Each coin that arrives adds 1 (several may arrive in one frame) and bounces the counter.
  int bounces = 0, seen = environment->collectedAmount;
  // The condition also does the measuring: at each check it compares the counter with the last
  // value seen, requires that it only grows, and notes whether the panel bounces at that moment. A
  // change of several coins between two checks counts as one bounce at most.
  ASSERT_TRUE(game.waitFor(
      [&] {
        if (environment->collectedAmount != seen) {
          EXPECT_GT(environment->collectedAmount, seen);
          seen = environment->collectedAmount;
          bounces += environment->winPanel()->isBouncingCoin;
        }
        return activeCoins(game.engine()) == 0;
      },
      10))
      << "every coin flew in";
  // The counter ends at 90 because it began at 10, although the win is worth 100. The caption
  // therefore reads "+90", and the rule tested last, that only a full count goes on by itself,
  // leaves the win stage in place.
  EXPECT_EQ(environment->collectedAmount, 10 + 80);
  EXPECT_GT(bounces, 0);
  EXPECT_EQ(hudCoins(), "+90");
  EXPECT_EQ(PuzzleGame::coins(), 25) << "the larger amount is credited when the player goes on";
  EXPECT_TRUE(GameController::state().WinStage) << "90 is not 100: no automatic next level";
}

TEST(Board, ACoinIsCollectedOnlyAfterTouchingTheFloorAndWithinTwoPointSevenSeconds) {
  FixtureScenes scenes(kTenPigs);
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  EnvironmentController* environment = PuzzleGame::environment();
  // The checks below compare with this starting value, so they hold whatever the counter shows
  // when play begins.
  const int before = environment->collectedAmount;

  // Hanging in the air without gravity: it never touches the floor.
  engine::GameObject* floating = game.engine().pools().spawn(CoinsRain::kPool);
  Coin* stuck = floating->getComponent<Coin>();
  // The second vector is the starting place, 6 units up and well away from the board. With a zero
  // first vector and gravity switched off, nothing brings this coin down.
  stuck->Init(engine::Vec3(0.0f), {-8, 6, -8}, engine::Quat(1, 0, 0, 0));
  stuck->coinRigidbody->useGravity = false;
  // Dropped just above the floor beside the board.
  engine::GameObject* dropped = game.engine().pools().spawn(CoinsRain::kPool);
  Coin* coin = dropped->getComponent<Coin>();
  coin->Init({0, -20, 0}, {-2, 1.5f, 1}, engine::Quat(1, 0, 0, 0));
  ASSERT_TRUE(game.waitFor([&] { return coin->collided; }, 2)) << "it lands";
  // Time is taken from the game's clock when the wait first notices the contact, which can be
  // slightly after the contact itself. The allowance in the limit below covers such steps: 2.7 +
  // 0.0167 + 0.02 is about 2.737 s.
  const double landed = game.engine().time().time;
  ASSERT_TRUE(game.waitFor([&] { return coin->collecting; }, 3));
  // 0.7 s resting and at most 2 s flying, give or take a frame and a physics step.
  EXPECT_LE(game.engine().time().time - landed, 2.7 + 1.0 / 60 + 0.02);
  // A finished coin is recognised by its object being switched off; the counter must have risen by
  // exactly one by then.
  ASSERT_TRUE(game.waitFor([&] { return !dropped->activeSelf(); }, 0.2)) << "it shrinks away";
  EXPECT_EQ(environment->collectedAmount, before + 1);

  // Ten seconds is far beyond the 2.7 s limit, so this shows that time alone does not collect a
  // coin: without contact with the floor it stays active and uncounted.
  game.play(10);
  EXPECT_TRUE(floating->activeSelf());
  EXPECT_FALSE(stuck->collided);
  EXPECT_EQ(environment->collectedAmount, before + 1) << "the floating coin never counts";
}

TEST(Board, TheTrafficLightTakesATapAtMostEveryTwoSeconds) {
  PuzzleGame game;
  ASSERT_TRUE(game.booted());
  TrafficLight* light = game.engine().findFirst<TrafficLight>();
  ASSERT_NE(light, nullptr);
  // More than two seconds pass first, so the opening tap is accepted even if the waiting time also
  // runs from the start of the scene.
  game.play(2.5);
  light->Tap();
  EXPECT_EQ(light->tapsAccepted, 1);
  game.play(1.0);
  light->Tap();  // 1 s later: ignored
  EXPECT_EQ(light->tapsAccepted, 1);
  // This tap comes 2.1 s after the accepted one but only 1.1 s after the ignored one, so it also
  // proves that an ignored tap does not start the wait again.
  game.play(1.1);
  light->Tap();
  EXPECT_EQ(light->tapsAccepted, 2);
  // The animator gets a few frames to enter the state of the last tap before its history is
  // counted.
  game.play(0.2);
  int spins = 0;
  for (const auto& state : light->animator->history()) spins += state == "Base:Spin";
  EXPECT_EQ(spins, 2) << "one tap animation per accepted tap";
}

TEST(Board, TheTrafficLightFlickersAndSwaysOnItsOwn) {
  PuzzleGame game;
  ASSERT_TRUE(game.booted());
  TrafficLight* light = game.engine().findFirst<TrafficLight>();
  bool flickered = false;
  // The condition always returns false, so the wait runs its full 60 seconds and its result is not
  // used. It serves as a probe that looks at the three grey lights over and over, since a flicker
  // may be over before a single later look.
  game.waitFor(
      [&] {
        flickered = flickered || light->topGrayLight->activeSelf() ||
                    light->middleGrayLight->activeSelf() || light->bottomGrayLight->activeSelf();
        return false;
      },
      60);
  EXPECT_TRUE(flickered);
  int sways = 0;
  for (const auto& state : light->animator->history()) sways += state == "Base:Sway";
  // Sixty seconds at one sway per 10 s gives the upper limit of 6; the lower limit only asks that
  // it happens at all.
  EXPECT_GE(sways, 1);
  EXPECT_LE(sways, 6) << "at most one every 10 s";
}

TEST(Board, TheStartTitleIsSizedByTheSmallerSideOfTheBoard) {
  FixtureScenes scenes(
      R"([{"size": [5, 8], "movableObjects": [{"element": "Pig", "position": [1, 1]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  EnvironmentStartPanel* panel = PuzzleGame::environment()->startPanel();
  // The canvas has 100 units per cell, so a 5 x 8 board gives 500 x 800.
  EXPECT_EQ(panel->startCanvasRect->sizeDelta, engine::Vec2(500, 800));
  auto* title = panel->titleImage->gameObject().getComponent<engine::ui::RectTransform>();
  // The smaller side, 5 cells, sets the width of 500, and the height is half of that. Sizing by
  // the 8 rows would make the title wider than the canvas.
  EXPECT_EQ(title->sizeDelta, engine::Vec2(500, 250));
  auto* text = panel->tapToPlayText->gameObject().getComponent<engine::ui::RectTransform>();
  EXPECT_EQ(text->sizeDelta, engine::Vec2(500, 100));
  EXPECT_EQ(panel->tapToPlayText->fontSize, 63.0f) << "(100 / 200) x 126";
  EXPECT_FALSE(UITouchHandler::state().Enabled);
  game.play(1.5 + 0.6);  // the camera's intro, then the title fades in
  EXPECT_TRUE(panel->shown());
  EXPECT_TRUE(UITouchHandler::state().Enabled) << "input comes on with the title";
  EXPECT_NEAR(panel->titleImage->color.a, 1.0f, 1e-3);
  // Over the screen it shows as on a board of kShownCells: the same size on any board, the
  // call to play below the title, not on it.
  const engine::ui::Rect shown = engine::ui::screenRect(panel->titleImage->gameObject());
  const engine::ui::Rect call = engine::ui::screenRect(panel->tapToPlayPanel->gameObject());
  EXPECT_NEAR(shown.w, 100 * EnvironmentStartPanel::kShownCells, 1.0f);
  EXPECT_NEAR(shown.h, 50 * EnvironmentStartPanel::kShownCells, 1.0f);
  // Screen y grows downwards, so the call to play lies below the title when its top is greater
  // than the title's bottom edge.
  EXPECT_GT(call.y, shown.y + shown.h);
  EXPECT_EQ(panel->titleImage->gameObject().getComponentInChildren<engine::ui::Text>()->fontSize,
            65.0f)
      << "13 a cell";
}

// The board's corners seen through the scene's own camera lie inside `area` (pixels).
void expectBoardInside(const engine::Camera& camera, Int2 size, const engine::ui::Rect& area) {
  // Bit 0 of i picks the x side and bit 1 the z side, so 0 to 3 visit the four corners; i = 3 is
  // (size.x, 0, size.y).
  for (int i = 0; i < 4; ++i) {
    const engine::Vec3 corner((i & 1) ? size.x : 0, 0, (i & 2) ? size.y : 0);
    const engine::Vec3 p = camera.worldToScreenPoint(corner);
    // Depth is checked as well because a point behind the camera can still project to x and y
    // values inside the area.
    EXPECT_GT(p.z, 0) << "corner " << i;
    EXPECT_GE(p.x, area.x - 1) << "corner " << i;
    EXPECT_LE(p.x, area.x + area.w + 1) << "corner " << i;
    EXPECT_GE(p.y, area.y - 1) << "corner " << i;
    EXPECT_LE(p.y, area.y + area.h + 1) << "corner " << i;
  }
}

void expectAt(const CameraPose& pose, const std::string& what) {
  const engine::Vec3 at = CameraController::Position();
  EXPECT_NEAR(glm::distance(at, pose.position), 0.0f, 1e-3) << what;
  // A quaternion and its negative describe the same rotation, so the dot product of two equal
  // rotations may be 1 or -1; the absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(CameraController::Rotation(), pose.rotation)), 1.0f, 1e-4) << what;
}

TEST(Board, TheCameraFramesTheBoardInItsAreaAndFramesItAgainWhenTheScreenChanges) {
  FixtureScenes scenes(
      R"([{"size": [6, 9], "movableObjects": [{"element": "Pig", "position": [1, 1]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  engine::Camera* camera = CameraController::MainCamera();
  CameraController* controller = CameraController::instance();
  ASSERT_NE(camera, nullptr);
  const Level& level = *LevelController::CurrentLevel();
  const engine::Vec2 screen = game.engine().input().screenSize;
  // Under the start title the board only has to be on the screen, so the whole screen is the area
  // here; the HUD's narrower area applies once play starts.
  const engine::ui::Rect whole{0, 0, screen.x, screen.y};

  // Behind the start title: the menu pose, the board in its world.
  game.play(2.0);
  EXPECT_FALSE(controller->inGamePose());
  expectAt(controller->MenuPose(level), "menu pose");
  EXPECT_EQ(camera->fieldOfView, CameraController::kMenuFieldOfView);
  expectBoardInside(*camera, level.size, whole);

  // Playing: the board inside the HUD's free middle, the camera straight along the board.
  GameController::StartGame();
  // The extra 0.1 s lets the camera's move finish; a pose read during the move would match neither
  // end.
  game.play(CameraController::kMoveDuration + 0.1);
  EXPECT_TRUE(controller->inGamePose());
  expectAt(controller->GamePose(level), "game pose");
  EXPECT_EQ(camera->fieldOfView, controller->gameFieldOfView);
  const engine::ui::Rect area = engine::ui::screenRect(controller->boardArea->gameObject());
  EXPECT_LT(area.h, screen.y) << "the area leaves out the caption";
  expectBoardInside(*camera, level.size, area);
  EXPECT_NEAR(CameraController::Forward().x, 0.0f, 1e-5) << "a swipe across is a move across";

  // The window turns to portrait: framed again for it.
  game.engine().input().screenSize = {720, 1280};
  // One frame has to be enough: after a change of screen size the camera is expected at its new
  // pose directly, not after another timed move.
  game.frame();
  const engine::ui::Rect portrait = engine::ui::screenRect(controller->boardArea->gameObject());
  EXPECT_LT(portrait.w, 720.0f);
  // GamePose is asked again here, so the expected pose belongs to the portrait screen and not to
  // the landscape one.
  expectAt(controller->GamePose(level), "game pose in portrait");
  expectBoardInside(*camera, level.size, portrait);

  EnvironmentController* environment = PuzzleGame::environment();
  EXPECT_EQ(environment->tiling(), engine::Vec2(6, 9));
  // The middle of each road lies 2.5 units outside the board's edge: 9 + 2.5 = 11.5 at the top, 6
  // + 2.5 = 8.5 on the right, and -2.5 on the two sides at zero.
  EXPECT_NEAR(environment->topRoad->position().z, 9 + 2.5f, 1e-4);
  EXPECT_NEAR(environment->rightRoad->position().x, 6 + 2.5f, 1e-4);
  EXPECT_NEAR(environment->leftRoad->position().x, -2.5f, 1e-4);
  EXPECT_NEAR(environment->bottomRoad->position().z, -2.5f, 1e-4);
  // The start point takes x from the right road and z from the top road, which is the corner where
  // they meet. The finish has x = 6 / 2 = 3, half the board's width.
  EXPECT_EQ(environment->GetStartPosition(environment->rightRoad), engine::Vec3(8.5f, 0, 11.5f));
  EXPECT_EQ(environment->GetFinishPosition(environment->rightRoad).x, 3.0f) << "down the middle";
}

}  // namespace
}  // namespace puzzle::testing
