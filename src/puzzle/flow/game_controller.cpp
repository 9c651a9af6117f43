/*
 * Chooses which level to play and keeps the progress, coins and skins in PrefsSettings, leaving
 * the board itself to LevelController. Two numbers track progress: CurrentLevelId is the count the
 * HUD shows, while ActualLevelId is the index played in the database. onCreated must load the
 * settings before onFirstFrame reads the stored index and starts that level behind the title;
 * StartGame then ends the title stage and fills the board. The StartStage and WinStage flags in
 * the engine's slot tell level starts and skin changes which stage the board is in.
 */
#include "puzzle/flow/game_controller.h"

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "puzzle/board/camera_controller.h"
#include "puzzle/board/puzzle_layers.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/flow/level_pool_handler.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle/settings/prefs_settings.h"
#include "puzzle/template/ads_manager.h"
#include "puzzle/template/skin_store.h"

namespace puzzle {

using Key = PrefsSettings::Key;

namespace {

// The game-wide key the menus read for the Animal Jam level.
constexpr const char* kParkingModeCurrentLevel = "ParkingModeCurrentLevel";

}  // namespace

GameController* GameController::instance() { return engine::Singleton<GameController>::get(); }
GameController::State& GameController::state() { return engine::currentSlot<State>(); }

int GameController::CurrentLevelId() { return PrefsSettings::GetInt(Key::CurrentLevelID); }
void GameController::SetCurrentLevelId(int value) {
  PrefsSettings::SetInt(Key::CurrentLevelID, value);
}
int GameController::ActualLevelId() { return PrefsSettings::GetInt(Key::ActualLevelID); }
void GameController::SetActualLevelId(int value) {
  PrefsSettings::SetInt(Key::ActualLevelID, value);
}
int GameController::CarsSkinId() { return PrefsSettings::GetInt(Key::CarSkinID); }
int GameController::EnvironmentSkinId() { return PrefsSettings::GetInt(Key::EnvironmentSkinID); }
int GameController::CoinsCount() { return PrefsSettings::GetInt(Key::CoinsCountID); }
void GameController::SetCoinsCount(int value) { PrefsSettings::SetInt(Key::CoinsCountID, value); }

LevelDatabase* GameController::Database() {
  GameController* self = instance();
  return self ? self->levelDatabase : nullptr;
}

GameConfigurations* GameController::Configurations() {
  GameController* self = instance();
  return self ? self->gameConfigurations : nullptr;
}

// Pays two coins per animal, held between 14 and 25; the level's parity counts at the two ends. 5
// animals give 10, raised to 14 on an even level and 15 on an odd one; 10 animals give 20 on both;
// 13 give 26, cut to 24 or 25.
int GameController::WinCoins(int animals, int currentLevelId) {
  // In C++ the remainder of a negative number can be negative; adding 2 keeps the parity at 0 or
  // 1.
  const int parity = ((currentLevelId % 2) + 2) % 2;
  int n = engine::saturatingMul(2, animals);
  if (n <= 14) n = 14 + parity;
  if (n >= 26) n = 24 + parity;
  return n;
}

void GameController::onCreated() {
  engine::Singleton<GameController>::set(*this);
  UITouchHandler::state().Enabled = false;  // a new scene takes no input until its title is up
  PrefsSettings::Init(engine(), settings);
  PrefsSettings::Load();
  configurePuzzleLayers(engine());
  if (levelDatabase && !levelDatabase->ensureLoaded(engine().scenesFolder()))
    for (const auto& fault : levelDatabase->faults()) engine::logError(fault);
}

// The ids are kept so that onInactive can take back these two registrations; otherwise the
// callbacks would pile up when the object is switched on again.
void GameController::onActive() {
  conditionId_ = AdsManager::AddInterstitialCondition([] { return ExtraInterstitialCondition(); });
  productListener_ =
      StoreController::AddProductSelectedListener([](SkinProduct* p) { OnProductSelected(p); });
  engine::Singleton<GameController>::set(*this);
}

void GameController::onInactive() {
  AdsManager::RemoveInterstitialCondition(conditionId_);
  StoreController::RemoveProductSelectedListener(productListener_);
  conditionId_ = productListener_ = 0;
}

void GameController::onDestroyed() { engine::Singleton<GameController>::clear(*this); }

void GameController::onFirstFrame() {
  engine::Singleton<GameController>::set(*this);
  State& s = engine().slot<State>();
  s.TurnsAfterRewardVideo = 5;
  s.characterSkinProduct = dynamic_cast<CarSkinProduct*>(
      StoreController::GetSelectedProduct(engine(), StoreController::kAnimalSkin));
  s.environmentSkinProduct = dynamic_cast<puzzle::EnvironmentSkinProduct*>(
      StoreController::GetSelectedProduct(engine(), StoreController::kBoardSkin));
  if (!levelDatabase || levelDatabase->LevelsCount() == 0) {
    engine::logError("GameController: no level database with levels; nothing to play");
    return;
  }
  if (!s.characterSkinProduct || !s.environmentSkinProduct) {
    engine::logError("GameController: the catalog needs an animal skin and a board skin product");
    return;
  }
  // Init builds the environment from the board skin noted above, so it has to follow those checks
  // and come before StartLevel, which sets that environment up.
  LevelController::Init();
  int level = ActualLevelId();
  if (!levelDatabase->GetLevel(level)) {
    engine::logError("GameController: the stored level index " + std::to_string(level) +
                     " is not in the database of " + std::to_string(levelDatabase->LevelsCount()) +
                     " levels; starting at level 0");
    level = 0;
    SetActualLevelId(0);
  }
  StartLevel(level, true);
  s.StartStage = true;
  s.WinStage = false;
  s.targetFrameRate = 60;
}

void GameController::onLateFrame() { time += engine().time().deltaTime; }

void GameController::StartLevel(int levelId, bool withLogo) {
  LevelDatabase* database = Database();
  const Level* level = database ? database->GetLevel(levelId) : nullptr;
  if (!level) {
    engine::logError("GameController: no level " + std::to_string(levelId));
    return;
  }
  if (withLogo)
    LevelController::InitLevelWithLogo(level);
  else
    LevelController::InitLevel(level);
  CameraController::Init(level);
  // levelId picks the board, but the HUD and the menus' key get CurrentLevelId, which can differ
  // from it once the count has passed the database.
  UIController::SetLevel(CurrentLevelId());
  if (engine::Engine* engine = engine::Engine::current())
    engine->store().SetInt(kParkingModeCurrentLevel, CurrentLevelId());
}

void GameController::StartGame() {
  state().StartStage = false;
  LevelController::LoadObstaclesAndCars();
  UIController::SetSkipButtonVisibility(true);
  CameraController::ChangeAngleToGamePosition(LevelController::CurrentLevel());
}

void GameController::NextLevel(bool withTransition) {
  AdsManager::ShowInterstitial([withTransition] { CalculateNextLevel(withTransition); });
}

// The count goes up by one and the index follows it until the database runs out; from then on a
// level other than the last one is drawn. With 3 levels, a count going from 1 to 2 plays index 2,
// and one going from 2 to 3 draws an index other than 2.
void GameController::CalculateNextLevel(bool withTransition) {
  LevelDatabase* database = Database();
  if (!database || database->LevelsCount() == 0) return;
  const int count = database->LevelsCount();
  SetCurrentLevelId(engine::saturatingAdd(CurrentLevelId(), 1, "CurrentLevelID"));
  if (CurrentLevelId() < count) {
    SetActualLevelId(CurrentLevelId());
  } else if (count < 2) {
    SetActualLevelId(0);  // the only level: play it again
  } else {
    const int previous = ActualLevelId();
    engine::Engine* engine = engine::Engine::current();
    int next = previous;
    // This draws until the index changes, which needs at least two levels; the branch above keeps
    // a database of one from looping forever.
    while (next == previous)
      next = engine ? engine->random().range(0, count) : (previous + 1) % count;
    SetActualLevelId(next);
  }
  if (withTransition)
    StartLevelWithTransition(ActualLevelId());
  else
    StartLevel(ActualLevelId(), state().StartStage);
}

void GameController::StartLevelWithTransition(int levelId) {
  LevelDatabase* database = Database();
  const Level* level = database ? database->GetLevel(levelId) : nullptr;
  if (!level) return;
  LevelController::InitLevelWithTransition(level);
  UIController::SetLevel(CurrentLevelId());
  state().WinStage = false;
}

// Both ids end up equal, so stepping back also resets a count that had run past the database:
// count 12 at index 3 becomes 2 and 2. At index 0 nothing is stored and that level starts again.
void GameController::PreviousLevel() {
  if (ActualLevelId() >= 1) {
    SetActualLevelId(ActualLevelId() - 1);
    SetCurrentLevelId(ActualLevelId());
  }
  StartLevel(ActualLevelId(), state().StartStage);
}

void GameController::FirstLevel() {
  SetCurrentLevelId(0);
  SetActualLevelId(0);
  StartLevel(0, state().StartStage);
}

void GameController::PrevLevelDev() {
  LevelController::DestroyLevel();
  PreviousLevel();
}

void GameController::FirstLevelDev() {
  LevelController::DestroyLevel();
  FirstLevel();
}

void GameController::FinishLevel() {
  state().WinStage = true;
  GameAudioController::VibrateLevelFinish();
}

// A skip ends as a win does, with the win panel and the same coin amount; the animals still on the
// board are hidden by a routine.
void GameController::SkipLevel() {
  if (GameController* self = instance()) self->startRoutine(LevelObjectsSpawner::HideBounceCars());
  LevelController::FinishLevel();
  FinishLevel();
}

void GameController::ReplayLevel() {
  // LevelController::ReplayLevel would cut a running replay short and start over, so repeated
  // presses are dropped here.
  if (LevelController::isReplaying()) return;
  LevelController::ReplayLevel();
}

void GameController::CollectCoins(int amount) {
  if (amount < 0)
    return engine::logWarning("GameController.CollectCoins: " + std::to_string(amount) +
                              " is below zero; nothing collected");
  SetCoinsCount(engine::saturatingAdd(CoinsCount(), amount, "CoinsCount"));
}
void GameController::SpendCoins(int amount) {
  if (amount < 0)
    return engine::logWarning("GameController.SpendCoins: " + std::to_string(amount) +
                              " is below zero; nothing spent");
  SetCoinsCount(engine::saturatingSub(CoinsCount(), amount, "CoinsCount"));
}

// Whether animals are out is read before the pools are rebuilt. The respawn is left out on the
// title and on a board already cleared, where no animals should be showing.
void GameController::SetCarSkin(CarSkinProduct* product) {
  if (!product) return;
  const bool animalsOnBoard = !LevelObjectsSpawner::IsMovablesEmpty();
  state().characterSkinProduct = product;
  PrefsSettings::SetInt(Key::CarSkinID, product->id);
  LevelPoolHandler::DeleteMovablesPools();
  LevelPoolHandler::InitMovablePools();
  if (!state().StartStage && animalsOnBoard) LevelObjectsSpawner::SpawnCars(true);
}

void GameController::SetEnvironmentSkin(puzzle::EnvironmentSkinProduct* product) {
  if (!product) return;
  const bool animalsOnBoard = !LevelObjectsSpawner::IsMovablesEmpty();
  // Stored before ResetEnvironment, which builds the new environment from this product.
  state().environmentSkinProduct = product;
  PrefsSettings::SetInt(Key::EnvironmentSkinID, product->id);
  LevelController::ResetEnvironment();
  LevelPoolHandler::DeleteObstaclePools();
  LevelPoolHandler::InitObstaclePools();
  if (!state().StartStage && animalsOnBoard) LevelObjectsSpawner::SpawnObstacles(true);
}

// A product whose class doesn't match its type casts to null, which the setters ignore.
void GameController::OnProductSelected(SkinProduct* product) {
  if (!product) return;
  if (product->type == StoreController::kBoardSkin)
    SetEnvironmentSkin(dynamic_cast<puzzle::EnvironmentSkinProduct*>(product));
  else if (product->type == StoreController::kAnimalSkin)
    SetCarSkin(dynamic_cast<CarSkinProduct*>(product));
}

// onFirstFrame sets the count to 5, so the condition passes from the start; at 4 or less it
// returns false.
bool GameController::ExtraInterstitialCondition() {
  if (state().TurnsAfterRewardVideo <= 4) {
    engine::debugLog("[AdsManager]: Custom condition - TurnsAfterRewardVideo <= 4");
    return false;
  }
  return true;
}

}  // namespace puzzle
