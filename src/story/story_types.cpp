#include "story/story_types.h"

#include "engine/animation/animator.h"
#include "engine/registry/type_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "story/game_manager.h"
#include "story/instance_manager.h"
#include "story/level1.h"
#include "story/level_manager.h"
#include "story/load_mowl_controller.h"
#include "story/mowl_fx.h"
#include "story/ui_manager.h"

namespace story {

// Registers this folder's component and data types with the engine.
void registerStoryTypes(engine::Registry& registry) {
  using namespace Mowl;
  registry.component<Level1>("Level1")
      .field("position", &Level1::position)
      .field("reward", &Level1::reward)
      .field("OnInit", &Level1::OnInit)
      .field("OnLevelComplete", &Level1::OnLevelComplete)
      .field("OnLevelFail", &Level1::OnLevelFail);

  registry.data<LevelClass>("LevelClass")
      .field("level", &LevelClass::level)
      .field("index", &LevelClass::index);

  registry.component<LevelManager>("LevelManager")
      .field("levels", &LevelManager::levels)
      .op("Init", &LevelManager::Init)
      .op("LoadSelectedLevel", &LevelManager::LoadSelectedLevel)
      .opFn<engine::GameObject*>("AlignPlayer",
                                 [](LevelManager& levels, engine::GameObject* t) {
                                   if (t) levels.AlignPlayer(t->transform());
                                 })
      .op("DeactivateAllLevels", &LevelManager::DeactivateAllLevels)
      .op("_LevelComplete", &LevelManager::_LevelComplete)
      .op("_LevelFail", &LevelManager::_LevelFail)
      .opFn("DelayInRateUs",
            [](LevelManager& levels) { levels.startRoutine(levels.DelayInRateUs()); });

  registry.component<GameManager>("Mowl.GameManager")
      .field("player", &GameManager::player)
      .field("playerMesh", &GameManager::playerMesh)
      .op("Timescale", &GameManager::Timescale)
      .op("SkipLevel", &GameManager::SkipLevel)
      .op("TeleportPlayer", &GameManager::TeleportPlayer)
      .op("LerpToTransform", &GameManager::LerpToTransform)
      .op("ShowInterstitial", &GameManager::ShowInterstitial)
      .op("ShowBanner", &GameManager::ShowBanner)
      .op("RewardedSkipLevel", &GameManager::RewardedSkipLevel)
      .op("Reward_2x", &GameManager::Reward_2x)
      .op("Reward_Video", &GameManager::Reward_Video)
      .op("HideBigBanner", &GameManager::HideBigBanner)
      .op("HideBanner", &GameManager::HideBanner)
      .op("RewardedNADialogue", &GameManager::RewardedNADialogue);

  registry.component<InstanceManager>("Mowl.InstanceManager")
      .op("SkipLevel", &InstanceManager::SkipLevel);

  registry.component<UI_Manager>("Mowl.UI_Manager")
      .field("loadingPanel", &UI_Manager::loadingPanel)
      .field("pausePanel", &UI_Manager::pausePanel)
      .field("completePanel", &UI_Manager::completePanel)
      .field("completepanel_2xRewardBtn", &UI_Manager::completepanel_2xRewardBtn)
      .field("ProgressRewardText", &UI_Manager::ProgressRewardText)
      .field("RewardSlider", &UI_Manager::RewardSlider)
      .field("coinsCompleteText", &UI_Manager::coinsCompleteText)
      .field("coinsFailText", &UI_Manager::coinsFailText)
      .field("failPanel", &UI_Manager::failPanel)
      .field("rewardNotAvailableDialogue", &UI_Manager::rewardNotAvailableDialogue)
      .field("sceneAgainstModeNum", &UI_Manager::sceneAgainstModeNum)
      .op("LevelComplete", &UI_Manager::LevelComplete)
      .op("LevelFail", &UI_Manager::LevelFail)
      .op("ShowProgress", &UI_Manager::ShowProgress)
      .op("RewardedAdNotAvailable", &UI_Manager::RewardedAdNotAvailable)
      .op("NextLevel", &UI_Manager::NextLevel)
      .op("LoadRandomLevel", &UI_Manager::LoadRandomLevel)
      .op("RestartGame", &UI_Manager::RestartGame)
      .op("GoToHome", &UI_Manager::GoToHome);

  registry.component<LoadMowlController>("LoadMowlController")
      .field("Enviornment", &LoadMowlController::Enviornment)
      .field("Testing", &LoadMowlController::Testing)
      .op("BGM", &LoadMowlController::BGM)
      .op("ShowInterstitial", &LoadMowlController::ShowInterstitial)
      .op("_LoadScene", &LoadMowlController::_LoadScene);

  registry.component<MowlFx>("MowlFx")
      .field("speed", &MowlFx::speed)
      .op("LerpToTransform", &MowlFx::LerpToObject);
}

}  // namespace story
