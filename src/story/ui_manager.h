#pragma once
// The story level's screen: the player controls (faded out for cutscenes and camera shots, with
// touches cut at once), the look control of choice, hints, the bonus and park headers and the
// park objective counters, pause, the home confirmation, the loading cover, the result panels
// with their coin texts, the reward bar, the rewarded-interstitial offer's handlers, the
// reward-not-available dialogue, and the four ways of leaving a result.
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Slider;
class Sprite;
class Text;
}  // namespace ui
}  // namespace engine

namespace Mowl {

class UI_Manager : public engine::Component {
 public:
  static UI_Manager* Instance();

  // The player controls.
  engine::ui::CanvasGroup* PlayerControls = nullptr;  // faded, and its touches switched
  engine::GameObject* moveJoystick = nullptr;
  engine::GameObject* runButton = nullptr;
  engine::GameObject* jumpButton = nullptr;
  engine::GameObject* trackPad = nullptr;
  engine::GameObject* lookJoystick = nullptr;
  bool useLookJoystick = false;
  engine::ui::Button* skipButton = nullptr;
  engine::ui::Button* actionButton = nullptr;
  float targetAlpha = 1;  // the controls fade towards it
  bool lerpFade = false;  // set by the first fade request, then kept

  // Headers, the current character and hints.
  engine::GameObject* bonusLevelHeader = nullptr;
  engine::GameObject* parkModeHeader = nullptr;
  engine::GameObject* cineFocusUI = nullptr;
  engine::ui::Text* playerTitle = nullptr;
  engine::ui::Image* playerIcon = nullptr;
  engine::GameObject* hintPanel = nullptr;
  engine::ui::Text* hintText = nullptr;

  // Park-mode objectives: three kinds, counted per kind and together.
  engine::GameObject* parkObjsPanel = nullptr;
  engine::ui::Image* item1 = nullptr;
  engine::ui::Image* item2 = nullptr;
  engine::ui::Image* item3 = nullptr;
  engine::ui::Text* item1Text = nullptr;
  engine::ui::Text* item2Text = nullptr;
  engine::ui::Text* item3Text = nullptr;
  int item1Counter = 0;
  int item2Counter = 0;
  int item3Counter = 0;
  int totalParkObjectives = 0;
  int currentParkObjectivesComplete = 0;

  // Panels.
  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* homeConfirmPanel = nullptr;  // none: home leaves without asking
  engine::GameObject* completePanel = nullptr;
  engine::GameObject* completepanel_2xRewardBtn = nullptr;
  engine::ui::Text* ProgressRewardText = nullptr;
  engine::ui::Slider* RewardSlider = nullptr;
  engine::GameObject* CatAnimPopUp = nullptr;
  engine::ui::Text* coinsCompleteText = nullptr;
  engine::ui::Text* coinsFailText = nullptr;
  engine::GameObject* failPanel = nullptr;
  engine::GameObject* rewardNotAvailableDialogue = nullptr;
  engine::GameObject* rewardInterScript = nullptr;  // the rewarded-interstitial offer's object
  std::vector<std::string> sceneAgainstModeNum;     // story scene per mode number

  // Raised when the reward bar is full: opens the cat reward offer.
  engine::SceneEvent OnCatReward;
  // Raised on pausing and on resuming: the level's music follows them.
  engine::SceneEvent OnPaused;
  engine::SceneEvent OnResumed;

  // Controls.
  void OnInit();  // on InitBehaviour
  void _UseLookJoystick(bool val);
  // Fades the controls in or out at 1 per second of game time; touches follow at once.
  void GameplayUIState(bool state);
  void JoystickandRun(bool state);
  void ActionButtonState(bool state);
  void CineFocusControlsState(bool state);
  void SkipButtonState(bool value);

  // Hints.
  void GiveHint(std::string str);
  void ShowLastHint();

  // Park mode.
  void TotalObjectives(int num);
  void UpdateParkModeObjectivesIcon(engine::ui::Sprite* icon, int objNum);
  // Counts only in a park level (one that set a total); elsewhere a break changes nothing here.
  void UpdateParkModeObjectives(int objNum);
  // Counts one objective; from the total on, each one completes the level 3.3 s of real time
  // later.
  void UpdateParkObjectivesComplete();

  // Pause and leaving for home.
  void PauseGame(bool state);
  void ResumeGame();
  // Asks before leaving the level (the game holds meanwhile); Hide goes back to it.
  void ShowHomeConfirm();
  void HideHomeConfirm();

  // Results, the reward bar and coins.
  void LevelComplete(int reward);
  void LevelFail();
  void ShowProgress();
  // Opens the cat reward once the bar holds two completions or more, and empties it.
  void CheckReward();
  void RewardShown();
  void AddCoinsReward(int value);
  void RefreshCoins();
  void RewardedAdNotAvailable();
  // A completion's coins double once: the button goes for the rest of this result.
  void DoubleCoinsGranted();

  // The rewarded-interstitial offer's outcomes.
  void NoThanks_RewardedInter();
  void _GrantReward();
  void _NoThanks();
  void _DenyReward();
  void _RewardedInterAdInvoke() {}

  // Leaving a result.
  void NextLevel();
  void LoadRandomLevel();
  void RestartGame();
  void GoToHome();

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  // The story scene of the stored mode; the running scene (with an error line) when the
  // table has no name for it.
  std::string sceneOfStoredMode() const;
  bool duplicate_ = false;
  bool doubleCoinsGranted_ = false;  // for the result on show
  float heldTimeScale_ = 1;          // while the home confirmation holds the game
  engine::RoutineHandle popUpHide_;
};

}  // namespace Mowl
