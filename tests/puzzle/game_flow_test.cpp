// The Animal Jam flow in the real scene: the start title, the level counters and their advance,
// win coins, skins, replay, and the template's inert ad interface.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/log.h"
#include "engine/graphics/material.h"
#include "engine/scene/object_pools.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"
#include "puzzle/board/camera_controller.h"
#include "puzzle/board/obstacle_controller.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/level_pool_handler.h"
#include "puzzle/hud/game_ui_controller.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/template/ads_manager.h"
#include "puzzle/template/audio_controller.h"
#include "puzzle/template/skin_store.h"
#include "puzzle_game_support.h"

namespace puzzle::testing {
namespace {

using Key = PrefsSettings::Key;

// The animal wears the candy skin: its body has the candy pig's material.
bool wearsCandy(PuzzleGame& game, const MovableController& animal) {
  // Skins are told apart by comparing material pointers, so the animal must share the loaded asset
  // and not wear a copy. The result is also false when the material is not found or the animal has
  // no renderer.
  const auto* material = game.engine().assets().find<engine::Material>("PuzzleCandyPig");
  return material && animal.movableRenderer && animal.movableRenderer->material == material;
}

// Each link from the HUD to the text is checked, and a missing one gives an empty caption that
// fails the comparison in the caller.
std::string levelCaption() {
  UIController* hud = UIController::instance();
  return hud && hud->gameUI && hud->gameUI->levelText ? hud->gameUI->levelText->text : "";
}

TEST(WinCoins, TwoPerAnimalBetweenFourteenAndTwentyFive) {
  struct Case {
    int animals, currentLevelId, coins;
  };
  // The level counter's parity shifts both limits: an even counter allows 14 to 24, an odd one 15
  // to 25. Seven animals make 14, which an odd counter lifts to 15; thirteen make 26, which is cut
  // to 24 or 25. Between the limits parity changes nothing, as ten animals show. The INT_MAX rows
  // require that doubling the number of animals does not overflow.
  const Case cases[] = {
      {3, 0, 14},
      {3, 1, 15},
      {7, 2, 14},
      {7, 3, 15},
      {8, 0, 16},
      {10, 4, 20},
      {10, 5, 20},
      {12, 1, 24},
      {13, 0, 24},
      {13, 1, 25},
      {24, 6, 24},
      {24, 7, 25},
      {INT_MAX, INT_MAX, 25},
      {INT_MAX, INT_MIN, 24},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameController::WinCoins(c.animals, c.currentLevelId), c.coins)
        << c.animals << " animals at level counter " << c.currentLevelId;
}

TEST(GameFlow, CoinOperationsStopAtTheEndsOfIntAndRefuseNegativeAmounts) {
  // The balance starts 10 below the largest int, so adding 100 would pass the end by 90. Signed
  // overflow is undefined in C++, so the sum has to be limited before it is stored as an int.
  PuzzleGame game(atLevel(0, INT_MAX - 10));
  ASSERT_TRUE(game.booted());
  engine::Log::instance().clear();
  GameController::CollectCoins(100);
  EXPECT_EQ(PuzzleGame::coins(), INT_MAX);
  EXPECT_TRUE(engine::Log::instance().contains("CoinsCount: 2147483637 + 100 stops at 2147483647"));
  // A negative amount would turn collecting into spending and the reverse. Both calls must leave
  // the balance as it is and log an error under their own name.
  GameController::CollectCoins(-5);
  GameController::SpendCoins(-5);
  EXPECT_EQ(PuzzleGame::coins(), INT_MAX);
  EXPECT_TRUE(engine::Log::instance().contains("GameController.SpendCoins: -5 is below zero"));
  EXPECT_TRUE(engine::Log::instance().contains("GameController.CollectCoins: -5 is below zero"));

  PrefsSettings::SetInt(Key::CoinsCountID, INT_MIN + 1);  // a tampered balance
  // Only one step is left above INT_MIN, so spending 5 stops there instead of wrapping round to a
  // large positive balance. The call does not refuse a price above the balance; the store makes
  // that check before it sells.
  GameController::SpendCoins(5);
  EXPECT_EQ(PuzzleGame::coins(), INT_MIN);
}

TEST(GameFlow, TheStoredLevelStartsBehindTheTitleAndTheFirstTapBringsTheAnimals) {
  PuzzleGame game(atLevel(2));
  ASSERT_TRUE(game.booted());
  game.frame();
  EXPECT_TRUE(GameController::state().StartStage);
  EXPECT_FALSE(GameController::state().WinStage);
  // Five is the smallest count that meets the interstitial condition, which is refused at 4, so a
  // fresh start does not have to wait for further turns.
  EXPECT_EQ(GameController::state().TurnsAfterRewardVideo, 5);
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::Database()->GetLevel(2));
  EXPECT_TRUE(LevelObjectsSpawner::IsMovablesEmpty()) << "nothing comes in before the tap";
  EXPECT_EQ(PuzzleGame::environment()->blendCoef(), 1.0f) << "a clear board under the title";
  EXPECT_EQ(levelCaption(), "LEVEL 3");
  // The level index is also kept under this second key. The default of -1 differs from any valid
  // index, so a missing key cannot pass for a stored level.
  EXPECT_EQ(game.engine().store().GetInt("ParkingModeCurrentLevel", -1), 2);
  // The pools are ready while the board is still empty; the first tap only has to take animals out
  // of them.
  EXPECT_TRUE(game.engine().pools().exists("Movable_1x2"));
  EXPECT_TRUE(game.engine().pools().exists("Obstacle_3"));
  EXPECT_GE(game.engine().pools().size("Movable_1x3"), LevelPoolHandler::kInitialSize);

  game.play(2.0);
  EXPECT_TRUE(PuzzleGame::environment()->startPanel()->shown());
  GameController::StartGame();
  EXPECT_FALSE(GameController::state().StartStage);
  const auto& level = *LevelController::CurrentLevel();
  // All animals are registered during the StartGame call itself. Only their bounce takes time,
  // which is why scale is checked after the wait and the count before it.
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), static_cast<int>(level.movableObjects.size()));
  game.play(1.2);
  // The coefficient is 1 for the clear board under the title and 0 for the full parking pattern,
  // so blending in counts down.
  EXPECT_EQ(PuzzleGame::environment()->blendCoef(), 0.0f) << "the parking pattern blends in";
  EXPECT_FALSE(PuzzleGame::environment()->startPanel()->shown()) << "the title faded";
  for (const auto& animal : LevelObjectsSpawner::state().movables)
    EXPECT_NEAR(animal->transform().localScale.x, 1.0f, 1e-4) << "bounced in";
  // The camera has turned to the game pose of this board.
  const CameraPose pose = CameraController::instance()->GamePose(level);
  EXPECT_NEAR(glm::distance(CameraController::Position(), pose.position), 0.0f, 1e-3);
  EXPECT_EQ(CameraController::MainCamera()->fieldOfView,
            CameraController::instance()->gameFieldOfView);
}

TEST(GameFlow, TheAdvancePastTheLastLevelDrawsAnotherLevelAndTheNumberKeepsGrowing) {
  // Levels are indexed from 0, so 199 is the last of 200 and the first advance already has no next
  // level to take.
  PuzzleGame game(atLevel(199));
  ASSERT_TRUE(game.booted());
  ASSERT_EQ(GameController::Database()->LevelsCount(), 200);
  game.startPlaying();
  // Two numbers are followed here: ActualLevelId is the index of the level on the board, and
  // CurrentLevelId is the player's progress, which may exceed the database. After the first
  // advance the progress is 200, the caption says LEVEL 201, and the index is some other level
  // from 0 to 198.
  int previous = GameController::ActualLevelId();
  ASSERT_EQ(previous, 199);
  std::set<int> drawn;
  for (int advance = 1; advance <= 12; ++advance) {
    GameController::CalculateNextLevel(false);
    EXPECT_EQ(GameController::CurrentLevelId(), 199 + advance);
    const int actual = GameController::ActualLevelId();
    EXPECT_GE(actual, 0);
    EXPECT_LT(actual, 200);
    EXPECT_NE(actual, previous) << "never the level just played";
    EXPECT_EQ(LevelController::CurrentLevel(), GameController::Database()->GetLevel(actual));
    EXPECT_EQ(levelCaption(), "LEVEL " + std::to_string(200 + advance));
    drawn.insert(actual);
    previous = actual;
    game.frame();
  }
  // Not repeating the last level would still allow two levels to take turns for ever. More than
  // three different ones in twelve draws rules that out, and with 199 candidates per draw a random
  // choice is all but certain to pass.
  EXPECT_GT(drawn.size(), 3u) << "the draw is random";
}

TEST(GameFlow, PreviousLevelAtTheFirstLevelRestartsItAndKeepsTheCounter) {
  // The two stored numbers differ on purpose, 0 for the level and 44 for the progress, so that a
  // method which confuses them is noticed.
  PuzzleGame game([](engine::KeyValueStore& store) {
    store.SetInt("settings_ActualLevelID", 0);
    store.SetInt("settings_CurrentLevelID", 44);
  });
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  GameController::PreviousLevel();
  EXPECT_EQ(GameController::ActualLevelId(), 0);
  EXPECT_EQ(GameController::CurrentLevelId(), 44);
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::Database()->GetLevel(0));
  // Since the index stays at 0, only the animals standing on the board show that the level was
  // really set up again.
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 3) << "level 0 is set up again";

  GameController::CalculateNextLevel(false);  // 45: a random level other than 0
  const int actual = GameController::ActualLevelId();
  // The step back below needs a level before this one. The assertion stops the test if the draw
  // returned level 0, as the expected index would then be -1.
  ASSERT_GE(actual, 1);
  GameController::PrevLevelDev();
  EXPECT_EQ(GameController::ActualLevelId(), actual - 1);
  // The developer steps write the same index to both numbers, so the progress drops from 45 to the
  // level's own index, while PreviousLevel above left it alone.
  EXPECT_EQ(GameController::CurrentLevelId(), actual - 1) << "the counter follows the level";
  GameController::FirstLevelDev();
  EXPECT_EQ(GameController::ActualLevelId(), 0);
  EXPECT_EQ(GameController::CurrentLevelId(), 0);
}

TEST(GameFlow, AStoredLevelOutsideTheDatabaseStartsTheFirstLevelWithAnError) {
  // The log is cleared before the game is built, because the error is written while it boots.
  engine::Log::instance().clear();
  PuzzleGame game(atLevel(999));
  ASSERT_TRUE(game.booted());
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::Database()->GetLevel(0));
  // The bad index is also replaced in the stored state, so later advances start from level 0 and
  // not from 999.
  EXPECT_EQ(GameController::ActualLevelId(), 0);
  EXPECT_TRUE(engine::Log::instance().contains(
      "GameController: the stored level index 999 is not in the database of 200 levels"));
}

TEST(GameFlow, WithASingleLevelTheAdvanceReplaysIt) {
  FixtureScenes scenes(
      R"([{"size": [3, 3], "movableObjects": [{"element": "Pig", "position": [1, 1]}]}])");
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  // With one level the rule of never repeating the last one cannot be met, so the draw has to
  // settle for level 0 instead of searching on. Both values of the argument are tried, and each
  // call still raises the progress by one, from 0 to 2.
  GameController::CalculateNextLevel(false);
  GameController::CalculateNextLevel(true);
  EXPECT_EQ(GameController::CurrentLevelId(), 2);
  EXPECT_EQ(GameController::ActualLevelId(), 0);
}

TEST(GameFlow, TheTemplateAdInterfaceNeitherShowsNorContinues) {
  PuzzleGame game;
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  // Requests are compared with the count before the call, because the ad state is reached
  // statically and may not start from zero.
  const int requests = AdsManager::state().interstitialRequests;
  // With true, the change of level is left to run after the advertisement. The template's
  // interface counts the request but never calls back, so the progress stays at 0 even after a
  // second.
  GameController::NextLevel(true);
  game.play(1.0);
  EXPECT_EQ(AdsManager::state().interstitialRequests, requests + 1);
  EXPECT_EQ(GameController::CurrentLevelId(), 0) << "the continuation never runs";

  engine::Log::instance().clear();
  // The values 4 and 5 stand on either side of the condition: 4 turns are refused with a logged
  // reason, and 5 are accepted.
  GameController::state().TurnsAfterRewardVideo = 4;
  EXPECT_FALSE(AdsManager::InterstitialConditionsMet());
  EXPECT_TRUE(engine::Log::instance().contains(
      "[AdsManager]: Custom condition - TurnsAfterRewardVideo <= 4"));
  GameController::state().TurnsAfterRewardVideo = 5;
  EXPECT_TRUE(AdsManager::InterstitialConditionsMet());
}

// Every animal of the level on its start cell.
void expectAtStartCells(const Level& level) {
  // Animals are matched with the level's data by index, so the spawner must keep the order of the
  // list. A fatal assertion here leaves only this helper; the calling test goes on.
  for (size_t i = 0; i < level.movableObjects.size(); ++i) {
    MovableController* animal = PuzzleGame::animal(static_cast<int>(i));
    ASSERT_NE(animal, nullptr) << "animal " << i;
    const auto& data = level.movableObjects[i];
    // The expected place comes from the same placement rule that the board coordinate tests check.
    // It needs the number of rows because row 0 is at the far edge, where z is greatest.
    const BoardPlacement p =
        placeOnBoard(data.element->Size(), data.position, data.angle, level.size.y);
    EXPECT_NEAR(animal->Position().x, p.position.x, 1e-4) << "animal " << i;
    EXPECT_NEAR(animal->Position().z, p.position.z, 1e-4) << "animal " << i;
  }
}

// The first pig covers rows 3 and 4 of column 0, with its middle at z = 5 - 4 = 1. The tree in row
// 0 stops its way up at rows 1 and 2, where the middle is at z = 5 - 2 = 3. The second pig, turned
// by 180, stands in column 3 out of its way.
const char* kTwoPigs = R"([{"size": [4, 5],
    "obstacles": [{"element": "Tree", "position": [0, 0]}],
    "movableObjects": [{"element": "Pig", "position": [0, 3]},
                       {"element": "Pig", "position": [3, 1], "angle": 180}]}])";

TEST(GameFlow, AnAnimalSkinChosenDuringPlayRemakesTheAnimalsAtTheirStartCells) {
  FixtureScenes scenes(kTwoPigs);
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  const Level& level = *LevelController::CurrentLevel();
  PuzzleGame::move(0, BoardDirection::PlusZ);  // up to the tree
  ASSERT_TRUE(game.waitFor([] { return !PuzzleGame::animal(0)->isMoving; }, 5));
  game.play(0.3);
  // The pig must really be away from its start, or the check of the start cells further down would
  // pass even if nothing had been remade.
  ASSERT_NEAR(PuzzleGame::animal(0)->Position().z, 3.0f, 1e-4) << "moved off its start cell";

  auto* candy = game.engine().assets().find<CarSkinProduct>("AnimalSkinCandy");
  ASSERT_NE(candy, nullptr);
  GameController::SetCarSkin(candy);
  // The skin is stored by its index, where 1 is the candy skin, so the choice can be restored on
  // the next start.
  EXPECT_EQ(PrefsSettings::GetInt(Key::CarSkinID), 1);
  EXPECT_EQ(GameController::CharacterSkinProduct(), candy);
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 2);
  for (const auto& animal : LevelObjectsSpawner::state().movables)
    EXPECT_TRUE(wearsCandy(game, *animal));
  expectAtStartCells(level);
  game.play(0.5);
  // The search covers the whole scene and not just the spawner's list, so it would also find old
  // animals that were dropped from the list but left in the world. The half second before it
  // leaves time for their removal.
  EXPECT_EQ(game.engine().findAll<MovableController>().size(), 2u) << "the old animals are gone";
}

TEST(GameFlow, AnAnimalSkinChosenUnderTheStartTitleOnlyRebuildsThePools) {
  FixtureScenes scenes(kTwoPigs);
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  game.play(1.0);
  ASSERT_TRUE(GameController::state().StartStage);
  auto* candy = game.engine().assets().find<CarSkinProduct>("AnimalSkinCandy");
  GameController::SetCarSkin(candy);
  EXPECT_TRUE(LevelObjectsSpawner::IsMovablesEmpty());
  // No animal may be taken from the rebuilt pool while the title shows. The new skin is seen only
  // when StartGame spawns the two pigs.
  EXPECT_EQ(game.engine().pools().activeCount("Movable_1x2"), 0);
  GameController::StartGame();
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 2);
  EXPECT_TRUE(wearsCandy(game, *LevelObjectsSpawner::GetCar(0)));
}

TEST(GameFlow, ABoardSkinChosenDuringPlayReplacesTheEnvironmentAndTheObstacles) {
  FixtureScenes scenes(kTwoPigs);
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  EnvironmentController* old = PuzzleGame::environment();
  auto* snowy = game.engine().assets().find<EnvironmentSkinProduct>("BoardSkinSnowy");
  ASSERT_NE(snowy, nullptr);
  // The general product call is used here, so the test also covers how a chosen product is passed
  // on to the board skin by its kind.
  GameController::OnProductSelected(snowy);
  EXPECT_EQ(PrefsSettings::GetInt(Key::EnvironmentSkinID), 1);
  EnvironmentController* fresh = PuzzleGame::environment();
  // The old pointer serves only for this comparison; after the swap its object may be on its way
  // out and must not be read.
  ASSERT_NE(fresh, old);
  EXPECT_EQ(fresh->gameObject().name, "BoardSnowy");
  EXPECT_EQ(fresh->blendCoef(), 0.0f) << "laid out for the level being played";
  ASSERT_EQ(LevelObjectsSpawner::state().obstacles.size(), 1u);
  // The obstacles belong to the board's skin, so the tree has to be made anew with it: still one
  // tree, now the snowy one.
  EXPECT_EQ(LevelObjectsSpawner::state().obstacles[0]->gameObject().name, "BoardTreeSnowy");
  game.play(0.2);
  EXPECT_EQ(game.engine().findAll<EnvironmentController>().size(), 1u);
}

TEST(GameFlow, ABoardSkinChosenUnderTheTitleTakesOverTheOldBoardsState) {
  FixtureScenes scenes(kTwoPigs);
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  game.play(2.5);
  ASSERT_TRUE(PuzzleGame::environment()->startPanel()->shown());
  // Clearing the log here makes sure that the line found below was written by the swap and not
  // during the boot.
  engine::Log::instance().clear();
  GameController::SetEnvironmentSkin(
      game.engine().assets().find<EnvironmentSkinProduct>("BoardSkinSnowy"));
  EnvironmentController* fresh = PuzzleGame::environment();
  EXPECT_EQ(fresh->gameObject().name, "BoardSnowy");
  EXPECT_EQ(fresh->blendCoef(), 1.0f) << "still a clear board under the title";
  EXPECT_EQ(fresh->tiling(), engine::Vec2(4, 5));
  // No time is played between the swap and these checks, so the new board must take over blend,
  // size and title within the same call. Fading the title in again would fail here.
  EXPECT_TRUE(fresh->startPanel()->shown()) << "the title carries over";
  EXPECT_TRUE(engine::Log::instance().contains("Inilization...."));
  EXPECT_TRUE(LevelObjectsSpawner::state().obstacles.empty()) << "nothing spawns under the title";
}

TEST(GameFlow, ASkippedLevelIsWonAtOnce) {
  FixtureScenes scenes(kTwoPigs);
  PuzzleGame game(atLevel(0, 3), scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  GameController::SkipLevel();
  EXPECT_TRUE(GameController::state().WinStage);
  // Two pigs make 4 coins, which the lower limit raises to 14, as the level counter 0 is even.
  EXPECT_EQ(PuzzleGame::coins(), 3 + 14);
  game.play(1.5);
  EXPECT_TRUE(LevelObjectsSpawner::IsMovablesEmpty()) << "the animals bounce away";
  EXPECT_TRUE(LevelObjectsSpawner::state().obstacles.empty());
  // Leaving the spawner's list is not enough: the animals must also be back in their pool, or
  // later levels would find fewer to reuse.
  EXPECT_EQ(game.engine().pools().activeCount("Movable_1x2"), 0);
  EXPECT_EQ(PuzzleGame::environment()->blendCoef(), 1.0f) << "the pattern blended out";
}

TEST(GameFlow, TheStoreSellsSkinsForTheModesCoinsAndTellsTheGame) {
  FixtureScenes scenes(kTwoPigs);
  PuzzleGame game([](engine::KeyValueStore& store) { store.SetInt("settings_CoinsCountID", 70); },
                  scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  auto* store = game.engine().findFirst<SkinStoreScreen>(true);
  ASSERT_NE(store, nullptr);
  store->Open();
  EXPECT_TRUE(store->isOpen());
  auto animals = StoreController::Products(game.engine(), StoreController::kAnimalSkin);
  auto boards = StoreController::Products(game.engine(), StoreController::kBoardSkin);
  ASSERT_GE(animals.size(), 2u);
  ASSERT_GE(boards.size(), 2u);
  EXPECT_EQ(StoreController::GetSelectedProduct(game.engine(), 0), animals[0]);

  // A refused purchase changes neither the balance nor the board; the message is its only effect.
  store->Choose(boards[1]);  // 80 coins: too dear
  EXPECT_EQ(PuzzleGame::coins(), 70);
  EXPECT_EQ(PuzzleGame::environment()->gameObject().name, "BoardMeadow");
  EXPECT_EQ(store->messageText->text, "Not enough coins");

  // One call buys, selects and applies the skin: 70 - 60 leaves 10 coins, ownership is stored
  // under the product's own key, and the pig changes its material without another step.
  store->Choose(animals[1]);  // 60 coins
  EXPECT_EQ(PuzzleGame::coins(), 10);
  EXPECT_TRUE(StoreController::IsOwned(*animals[1]));
  EXPECT_EQ(game.engine().store().GetInt(StoreController::OwnedKey(*animals[1])), 1);
  EXPECT_EQ(StoreController::GetSelectedProduct(game.engine(), 0), animals[1]);
  EXPECT_TRUE(wearsCandy(game, *LevelObjectsSpawner::GetCar(0)))
      << "the product-selected notification reached the game";
  // The price is taken from the balance under settings_CoinsCountID, the same one that wins add
  // to; no second balance may appear beside it.
  EXPECT_FALSE(game.engine().store().HasKey("Coins"));

  store->Choose(animals[0]);  // owned already: free to go back
  // Only 10 coins are left and they stay untouched, so choosing an owned skin must skip the
  // payment altogether.
  EXPECT_EQ(PuzzleGame::coins(), 10);
  EXPECT_FALSE(wearsCandy(game, *LevelObjectsSpawner::GetCar(0)));
}

TEST(GameFlow, ReplayWhileReplayingDoesNothing) {
  FixtureScenes scenes(kTwoPigs);
  PuzzleGame game({}, scenes.path());
  ASSERT_TRUE(game.booted());
  game.startPlaying();
  const Level& level = *LevelController::CurrentLevel();
  PuzzleGame::move(0, BoardDirection::PlusZ);
  game.play(1.0);

  GameController::ReplayLevel();
  EXPECT_TRUE(LevelController::isReplaying());
  game.play(0.3);
  // Each half takes 2 x 0.05 + 0.6 = 0.7 s. The wait below allows 1.2 s, between the 1.1 s that
  // the first replay still needs and the 1.4 s of a restarted one, so a restart runs out of time.
  GameController::ReplayLevel();  // ignored: the first replay keeps its timing
  // Two animals: hidden 0.05 s apart and 0.6 s more, brought in the same way: 1.4 s in all,
  // so the first replay ends 1.1 s from here (a restarted one would take 1.4 s).
  ASSERT_TRUE(game.waitFor([] { return !LevelController::isReplaying(); }, 1.2));
  game.play(0.6);
  expectAtStartCells(level);
}

TEST(GameFlow, BounceStepsAndTheirPopsRiseInPitch) {
  // The delay shrinks as the animals grow in number, and the checks stand on both sides of each
  // change: 4 and 5, then 9 and 10. Ten animals at 0.016 s take 0.16 s in all, less than four at
  // 0.05 s.
  EXPECT_EQ(LevelObjectsSpawner::StepDelay(1), 0.05f);
  EXPECT_EQ(LevelObjectsSpawner::StepDelay(4), 0.05f);
  EXPECT_EQ(LevelObjectsSpawner::StepDelay(5), 0.03f);
  EXPECT_EQ(LevelObjectsSpawner::StepDelay(9), 0.03f);
  EXPECT_EQ(LevelObjectsSpawner::StepDelay(10), 0.016f);

  PuzzleGame game;
  ASSERT_TRUE(game.booted());
  game.play(2.0);
  // The history is emptied after the boot and the title, so only sounds from StartGame onwards are
  // counted.
  AudioController::Instance()->clearHistory();
  GameController::StartGame();  // level 1: three animals, 0.05 s apart
  game.play(1.0);
  std::vector<float> pitches;
  for (const auto& played : AudioController::Instance()->played())
    if (played.name == GameAudioController::kBounceSpawn) pitches.push_back(played.pitch);
  // The second pop comes 0.05 s after the first, inside the 0.07 s guard.
  ASSERT_EQ(pitches.size(), 2u);
  EXPECT_FLOAT_EQ(pitches[0], 0.75f);
  // The third pop comes 0.1 s after the first and passes the guard. Its pitch is 0.75 + 0.5 x 2 /
  // 3, about 1.083, so the silenced second pop still uses up its step: pitch follows the animal's
  // index, not the number of sounds played.
  EXPECT_FLOAT_EQ(pitches[1], 0.75f + 0.5f * 2 / 3);
}

}  // namespace
}  // namespace puzzle::testing
