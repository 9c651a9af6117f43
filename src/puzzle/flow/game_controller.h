#pragma once
// GameController: the Animal Jam scene's driver. It starts the stored level behind the start
// title, advances, replays and skips levels, credits the mode's coins and applies skins. Most of
// it is static, as the HUD, the input and the board call it without holding the object.
#include <string>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "puzzle/flow/game_configurations.h"
#include "puzzle/level/level_data.h"

namespace puzzle {

class CarSkinProduct;
class EnvironmentSkinProduct;
class PrefsSettingsAsset;
class SkinProduct;

class GameController : public engine::Component {
 public:
  float time = 0;  // seconds the current level has been shown
  LevelDatabase* levelDatabase = nullptr;
  GameConfigurations* gameConfigurations = nullptr;
  PrefsSettingsAsset* settings = nullptr;
  engine::GameObject* trafficController = nullptr;

  static GameController* instance();

  // Properties over PrefsSettings.
  static int CurrentLevelId();
  static void SetCurrentLevelId(int value);
  static int ActualLevelId();
  static void SetActualLevelId(int value);
  static int CarsSkinId();
  static int EnvironmentSkinId();
  static int CoinsCount();
  static void SetCoinsCount(int value);
  static LevelDatabase* Database();
  static GameConfigurations* Configurations();

  // The mode's statics, kept by the running engine.
  struct State {
    bool StartStage = false;
    bool WinStage = false;
    int TurnsAfterRewardVideo = 5;
    // The frame rate the mode asks for: no cap (the window runs at the display's rate, and the
    // animals move and turn alike at 60, 120 or 144 Hz).
    int targetFrameRate = 0;
    CarSkinProduct* characterSkinProduct = nullptr;
    puzzle::EnvironmentSkinProduct* environmentSkinProduct = nullptr;
  };
  static State& state();

  static CarSkinProduct* CharacterSkinProduct() { return state().characterSkinProduct; }
  static puzzle::EnvironmentSkinProduct* EnvironmentSkinProduct() {
    return state().environmentSkinProduct;
  }

  static void StartGame();
  static void NextLevel(bool withTransition);
  static void CalculateNextLevel(bool withTransition);
  static void PreviousLevel();
  static void FirstLevel();
  static void PrevLevelDev();
  static void FirstLevelDev();
  static void StartLevel(int levelId, bool withLogo);
  static void StartLevelWithTransition(int levelId);
  static void FinishLevel();
  static void SkipLevel();
  static void ReplayLevel();
  static void CollectCoins(int amount);
  static void SpendCoins(int amount);
  static void SetCarSkin(CarSkinProduct* product);
  static void SetEnvironmentSkin(puzzle::EnvironmentSkinProduct* product);
  static void OnProductSelected(SkinProduct* product);
  static bool ExtraInterstitialCondition();

  // Coins paid for winning a level of `animals` animals at the count of levels advanced through.
  static int WinCoins(int animals, int currentLevelId);

  void onCreated() override;
  void onActive() override;
  void onInactive() override;
  void onFirstFrame() override;
  void onLateFrame() override;
  void onDestroyed() override;

 private:
  int conditionId_ = 0;
  int productListener_ = 0;
};

}  // namespace puzzle
