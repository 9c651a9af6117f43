// The shipped skins against the level database: every kind has a template in every skin, gates are
// gates in every board skin, and every board environment has the four roads the solver counts on.
#include <gtest/gtest.h>

#include "engine/scene/object_template.h"
#include "puzzle/board/obstacle_controller.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/template/audio_controller.h"
#include "puzzle/template/skin_store.h"
#include "puzzle_game_support.h"

namespace puzzle::testing {
namespace {

// Boots the real game and checks shipped content and sound behaviour against it. The first test
// joins the store's products to the level database through each kind's shopIndex, then
// instantiates every template found, because the components and layers it checks sit on the built
// object. The second test fires static audio cues and reads back the history the audio controller
// recorded. Game time moves only through play(), so the gaps between cues are exact. Each test
// builds its own PuzzleGame, and nothing may be looked up before booted() is confirmed.
TEST(SkinContent, EverySkinDressesEveryKindTheLevelsUse) {
  PuzzleGame game;
  ASSERT_TRUE(game.booted());
  engine::Engine& engine = game.engine();
  LevelDatabase* database = GameController::Database();
  ASSERT_NE(database, nullptr);
  const auto animalSkins = StoreController::Products(engine, StoreController::kAnimalSkin);
  const auto boardSkins = StoreController::Products(engine, StoreController::kBoardSkin);
  // The loops below check only what the store returns, so an empty list would pass without testing
  // a single template.
  ASSERT_GE(animalSkins.size(), 2u);
  ASSERT_GE(boardSkins.size(), 2u);

  for (SkinProduct* product : animalSkins) {
    // The store hands out base-class pointers. The cast fails if a product of another type is
    // listed under the animal skins.
    auto* skin = dynamic_cast<CarSkinProduct*>(product);
    ASSERT_NE(skin, nullptr) << product->name;
    for (const MovableObject& kind : database->movableObjects) {
      // The shopIndex, not the place in the database list, ties a level's kind to its template.
      const engine::ObjectTemplate* objectTemplate = skin->MovableTemplate(kind.shopIndex);
      ASSERT_NE(objectTemplate, nullptr) << skin->name << " has no " << kind.name;
      engine::GameObject* animal = engine.instantiate(*objectTemplate);
      ASSERT_NE(animal, nullptr);
      auto* movable = animal->getComponent<MovableController>();
      ASSERT_NE(movable, nullptr) << objectTemplate->name;
      EXPECT_EQ(animal->layer, 8) << objectTemplate->name;
      EXPECT_NE(movable->movableRenderer, nullptr);
      EXPECT_NE(movable->collidablePart, nullptr);
      EXPECT_GE(movable->happyParticles.size(), 2u);
      auto* box = animal->getComponent<engine::physics::BoxCollider>();
      ASSERT_NE(box, nullptr);
      // Smaller than the footprint, so neighbours never touch.
      EXPECT_LT(box->size.x, kind.Size().x) << objectTemplate->name;
      // The footprint is two-dimensional, so its y is compared with the box's z.
      EXPECT_LT(box->size.z, kind.Size().y) << objectTemplate->name;
      engine.destroy(animal);
    }
  }

  for (SkinProduct* product : boardSkins) {
    auto* skin = dynamic_cast<EnvironmentSkinProduct*>(product);
    ASSERT_NE(skin, nullptr) << product->name;
    const engine::ObjectTemplate* environmentTemplate = skin->EnvironmentTemplate();
    ASSERT_NE(environmentTemplate, nullptr) << skin->name;
    engine::GameObject* board = engine.instantiate(*environmentTemplate);
    auto* environment = board->getComponent<EnvironmentController>();
    ASSERT_NE(environment, nullptr);
    EXPECT_TRUE(environment->topRoad && environment->rightRoad && environment->bottomRoad &&
                environment->leftRoad)
        << skin->name << ": levels are verified with a road on every edge";
    EXPECT_NE(environment->winPanel(), nullptr);
    EXPECT_NE(environment->startPanel(), nullptr);
    EXPECT_NE(environment->parkingPatternMaterial, nullptr);
    engine.destroy(board);
    for (const Obstacle& kind : database->obstacles) {
      const engine::ObjectTemplate* objectTemplate = skin->ObstacleTemplate(kind.shopIndex);
      ASSERT_NE(objectTemplate, nullptr) << skin->name << " has no " << kind.name;
      engine::GameObject* obstacle = engine.instantiate(*objectTemplate);
      auto* controller = obstacle->getComponent<ObstacleController>();
      ASSERT_NE(controller, nullptr) << objectTemplate->name;
      // The flag must agree both ways: a still obstacle dressed as a moving one fails just as a
      // gate dressed as a still one does.
      EXPECT_EQ(controller->isMoving, kind.isMoving) << objectTemplate->name;
      EXPECT_EQ(obstacle->layer, 9);
      // Only a moving obstacle has to bring a blocking collider and movement data; for a still one
      // neither is looked at.
      if (kind.isMoving) {
        ASSERT_NE(controller->blockingCollider, nullptr);
        EXPECT_FALSE(controller->movementData.empty());
      }
      engine.destroy(obstacle);
    }
  }
}

TEST(GameAudio, CuesFollowTheSettingsAndSkipRepeatsWithinSevenHundredthsOfASecond) {
  PuzzleGame game;
  ASSERT_TRUE(game.booted());
  AudioController* audio = AudioController::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->musicPlaying()) << "the music starts with the mode";
  // A second passes before the history is cleared, so a cue from the start-up is too old to hold
  // back the first ones below.
  game.play(1.0);
  audio->clearHistory();

  GameAudioController::VibrateShort();
  GameAudioController::VibrateShort();  // same moment: skipped
  GameAudioController::PlayFinalCoinCollect(0.8f);
  GameAudioController::PlayFinalCoinCollect(0.9f);  // skipped
  game.play(0.05);
  GameAudioController::PlayFinalCoinCollect(1.0f);  // 0.05 s later: still skipped
  game.play(0.05);
  // The wait counts from the last cue that played, not from the last request. Had the skipped call
  // at 0.05 s restarted it, this one would come only 0.05 s later and be skipped too.
  GameAudioController::PlayFinalCoinCollect(1.1f);  // 0.1 s after the first: plays
  GameAudioController::VibrateShort();
  GameAudioController::PlayButtonAudio();
  GameAudioController::PlayButtonAudio();  // no guard on the button
  std::vector<float> coinPitches;
  int buttons = 0;
  for (const auto& played : audio->played()) {
    if (played.name == GameAudioController::kCoin) coinPitches.push_back(played.pitch);
    buttons += played.name == GameAudioController::kButton;
  }
  // The pitches tell which requests got through: 0.8 at the start and 1.1 after 0.1 s, with 0.9
  // and 1.0 dropped.
  EXPECT_EQ(coinPitches, (std::vector<float>{0.8f, 1.1f}));
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(audio->vibrations().size(), 2u);

  audio->clearHistory();
  GameAudioController::PlayHornShortAudio();
  // The horn call records two sounds, the hit first and the horn 0.1 s after it, so 0.15 s must
  // pass before both are in the history.
  game.play(0.15);
  ASSERT_EQ(audio->played().size(), 2u);
  EXPECT_EQ(audio->played()[0].name, GameAudioController::kObstacleHit);
  EXPECT_EQ(audio->played()[1].name, GameAudioController::kHornShort);
  // The delayed sound may land up to one frame of 1/60 s off the 0.1 s mark.
  EXPECT_NEAR(audio->played()[1].time - audio->played()[0].time, 0.1, 1.0 / 60 + 1e-6);

  audio->clearHistory();
  PrefsSettings::SetFloat(PrefsSettings::Key::Volume, 0);
  PrefsSettings::SetBool(PrefsSettings::Key::Vibration, false);
  // This pause outlasts the repeat guard, so the silence below comes from the settings and not
  // from a cue played a moment ago.
  game.play(0.2);
  GameAudioController::PlayFinishAudio();
  GameAudioController::PlayBounceSpawn(1);
  GameAudioController::VibrateShort();
  GameAudioController::VibrateLevelFinish();
  EXPECT_TRUE(audio->played().empty()) << "sound off";
  EXPECT_TRUE(audio->vibrations().empty()) << "vibration off";
}

}  // namespace
}  // namespace puzzle::testing
