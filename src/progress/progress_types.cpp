#include "engine/registry/type_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "progress/character_selection.h"
#include "progress/confirm_selection.h"
#include "progress/level_selection.h"
#include "progress/main_menu_manager.h"
#include "progress/mode_selection.h"
#include "progress/splash.h"
#include "progress/yarn_chase.h"

namespace progress {

// Registers this folder's component and data types with the engine.
void registerProgressTypes(engine::Registry& registry) {
  registry.component<Splash>("Splash");

  registry.component<MainMenuManager>("MainMenuManager")
      .field("coinText", &MainMenuManager::coinText)
      .field("rewardInterScript", &MainMenuManager::rewardInterScript)
      .field("SettingPanel", &MainMenuManager::SettingPanel)
      .field("Setting", &MainMenuManager::Setting)
      .op("LoadSelection", &MainMenuManager::LoadSelection)
      .op("LoadMiniGame", &MainMenuManager::LoadMiniGame)
      .op("Settings", &MainMenuManager::Settings)
      .op("Cross_SettingPanel", &MainMenuManager::Cross_SettingPanel)
      .op("ShowInterstitial", &MainMenuManager::ShowInterstitial)
      .op("ShowBanner", &MainMenuManager::ShowBanner)
      .op("_GrantReward", &MainMenuManager::_GrantReward)
      .op("_NoThanks", &MainMenuManager::_NoThanks)
      .op("_DenyReward", &MainMenuManager::_DenyReward)
      .op("_RewardedInterAdInvoke", &MainMenuManager::_RewardedInterAdInvoke)
      .op("RateUs", &MainMenuManager::RateUs)
      .op("MoreApps", &MainMenuManager::MoreApps)
      .op("PrivacyPolicy", &MainMenuManager::PrivacyPolicy)
      .op("NativeAdwithLink", &MainMenuManager::NativeAdwithLink);

  registry.component<CharacterSelection>("CharacterSelection")
      .field("catModel", &CharacterSelection::catModel)
      .field("loading", &CharacterSelection::loading)
      .field("coinText", &CharacterSelection::coinText)
      .op("LoadScene", &CharacterSelection::LoadScene)
      .op("ShowInterstitial", &CharacterSelection::ShowInterstitial);

  registry.component<Confirm_Selection>("Confirm_Selection")
      .field("catModel", &Confirm_Selection::catModel)
      .field("loading", &Confirm_Selection::loading)
      .field("noAdAvailable", &Confirm_Selection::noAdAvailable)
      .op("LoadScene", &Confirm_Selection::LoadScene)
      .op("BackButton", &Confirm_Selection::BackButton)
      .op("Reset_Button", &Confirm_Selection::Reset_Button);

  registry.component<ModeSelection>("ModeSelection")
      .field("loading", &ModeSelection::loading)
      .op("ModeNum", &ModeSelection::ModeNum)
      .opFn("LoadLevelSelection",
            [](ModeSelection& menu) { menu.startRoutine(menu.LoadLevelSelection()); })
      .op("LoadMiniGame", &ModeSelection::LoadMiniGame)
      .op("BackButton", &ModeSelection::BackButton)
      .op("NativeAdwithLink", &ModeSelection::NativeAdwithLink);

  registry.data<Modes>("Modes")
      .field("modeNum", &Modes::modeNum)
      .field("parent", &Modes::parent)
      .field("targetScene", &Modes::targetScene)
      .field("allLevels", &Modes::allLevels)
      .field("locks", &Modes::locks);

  registry.component<LevelSelection>("LevelSelection")
      .field("Modes", &LevelSelection::Modes)
      .field("startBtn", &LevelSelection::startBtn)
      .field("loading", &LevelSelection::loading)
      .op("SelectLevel", &LevelSelection::SelectLevel)
      .op("LoadScene", &LevelSelection::LoadScene)
      .opFn("LoadSceneWithName",
            [](LevelSelection& menu) { menu.startRoutine(menu.LoadSceneWithName()); })
      .op("BackButton", &LevelSelection::BackButton)
      .op("Analytics", &LevelSelection::Analytics)
      .op("ShowInterstitial", &LevelSelection::ShowInterstitial);

  registry.component<YarnChase>("YarnChase")
      .field("yarn", &YarnChase::yarn)
      .field("scoreText", &YarnChase::scoreText)
      .field("playArea", &YarnChase::playArea)
      .op("CatchYarn", &YarnChase::CatchYarn)
      .op("GoHome", &YarnChase::GoHome);
}

}  // namespace progress
