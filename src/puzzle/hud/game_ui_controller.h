#pragma once
// GameUIController: the panels and button handlers of the Animal Jam HUD: the level caption, the
// replay and skip buttons, the coin amount of the win, the level-complete screen with next and
// reward, pause and resume, replay, home, shop, rate us, quit (on a desktop only, and only once
// the player has said yes to a question), the in-scene main menu's play button and the developer
// panel (shown only when the game runs with --developer). It carries the mode's ad requests (all
// through Trovix with the placement "Gameplay", skipped without a Trovix).
//
// The handlers are bound to buttons in the scene; nothing in code calls them.
#include <string>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_event.h"
#include "engine/tween/tween.h"
#include "puzzle/hud/render_settings.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace puzzle {

class GameUIController : public engine::Component {
 public:
  static constexpr const char* kPlacement = "Gameplay";
  static constexpr float kInterstitialAfterPause = 0.5f;  // real seconds
  static constexpr float kBannerAfterAdsInit = 2.0f;      // real seconds
  // The platform setting that says the game runs on a desktop, where quitting is offered.
  static constexpr const char* kDesktopKey = "device.desktop";

  engine::ui::RectTransform* safeAreaPanel = nullptr;  // top bar, pushed below the notch
  engine::ui::Button* replayButton = nullptr;
  engine::ui::Button* skipButton = nullptr;
  engine::ui::Text* levelText = nullptr;
  engine::ui::Text* coinsText = nullptr;
  engine::ui::RectTransform* devPanel = nullptr;
  engine::GameObject* MainMenuPanel = nullptr;
  engine::GameObject* LoadingPanl = nullptr;
  engine::GameObject* LevelCompletePanel = nullptr;
  engine::GameObject* rewardButton = nullptr;  // the win's x5, good once a win
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* quitButton = nullptr;        // on the pause panel; desktop only
  engine::GameObject* quitConfirmPanel = nullptr;  // "Quit the game?" over the pause panel
  float loadingTime = 5.0f;
  bool isskipped = false;
  engine::GameObject* Particles = nullptr;
  // Raised when the store page cannot be opened (scene data shows a notice).
  engine::SceneEvent OnLinkFailed;
  int givenCoins = 0;
  RenderSettingsAsset* renderpipeline = nullptr;

  static GameUIController* instance();

  // Button handlers.
  void NextLevelButton();
  void RewardBtnPressed();
  void ReplayButton();
  void pausebtnPressed();
  void ResumeBtnPressed();
  void homebtpressed();
  void ShopButton();
  void RateusBtuttonPressed();
  void QuitGame();
  // The pause panel's quit asks first; the question's cancel closes it.
  void AskQuit();
  void CancelQuit();
  void SkipButton();
  void OnRewardedCompleteFromAdsSkip();
  void MainMenuPlayBtnPressed();
  void FirstLevelButton();
  void PreviousLevel();
  void HideButton();
  void InilizationOfAds();

  // The reward button's video was watched: five times the win, rained onto the board. Once a
  // win: the button goes until the next win.
  void onRewardCompleted();
  void LevelCompleteShown();
  void SkipNow();
  void nextBtn();
  void SetCoinsAmount(int amount);
  void SetLevelText(int level);
  void ShowBanner();
  void HideBanner();
  void ShowIntersitial();
  void offallpanel();

  // The buttons' slides (UIController's SetReplayButtonVisibility and SetSkipButtonVisibility).
  void SlideReplayButton(bool isShown);
  void SlideSkipButton(bool isShown);
  bool replayButtonShown() const { return replayShown_; }
  bool skipButtonShown() const { return skipShown_; }

  // The store page of the game itself, which rate us opens.
  static std::string StorePageAddress();
  // Quitting is offered on a desktop; phones close apps themselves.
  bool quitOffered() const;
  // The developer's tools (the level panel) are there: the game runs with --developer.
  bool developerTools() const;

  void onCreated() override;
  void onActive() override;
  void onDestroyed() override;

 private:
  // The loading panel for `seconds`, then hidden.
  void showLoadingFor(float seconds, engine::TimeKind kind);
  void slide(engine::ui::Button* button, engine::Vec2 to, engine::tween::Tween& handle);
  engine::tween::Tween replaySlide_, skipSlide_;
  bool replayShown_ = false, skipShown_ = false;
  bool rewardGranted_ = false;  // this win's x5
  engine::RoutineHandle loading_;
};

}  // namespace puzzle
