#pragma once
// The story level's screen: the loading cover, the result panels with their coin texts, the
// reward bar, the reward-not-available dialogue, and the four ways of leaving a result.
#include <string>
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace Mowl {

class UI_Manager : public engine::Component {
 public:
  static UI_Manager* Instance();

  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* completePanel = nullptr;
  engine::GameObject* completepanel_2xRewardBtn = nullptr;
  engine::ui::Text* ProgressRewardText = nullptr;
  engine::ui::Slider* RewardSlider = nullptr;
  engine::ui::Text* coinsCompleteText = nullptr;
  engine::ui::Text* coinsFailText = nullptr;
  engine::GameObject* failPanel = nullptr;
  engine::GameObject* rewardNotAvailableDialogue = nullptr;
  std::vector<std::string> sceneAgainstModeNum;  // story scene per mode number

  void LevelComplete(int reward);
  void LevelFail();
  void ShowProgress();
  void RewardedAdNotAvailable();

  // Leaving a result.
  void NextLevel();
  void LoadRandomLevel();
  void RestartGame();
  void GoToHome();

  void onCreated() override;
  void onFirstFrame() override;

 private:
  // The story scene of the stored mode; the running scene (with an error line) when the
  // table has no name for it.
  std::string sceneOfStoredMode() const;
  bool duplicate_ = false;
};

}  // namespace Mowl
