#pragma once
// GameUIController: the panels and button handlers of the Animal Jam HUD: the level caption, the
// replay and skip buttons, the coin amount of the win, the level-complete screen with next and
// reward, pause and resume, replay, home, shop, rate us, quit, the in-scene main menu's play
// button and the developer panel. It carries the mode's ad requests (all through Trovix with the
// placement "Gameplay", skipped without a Trovix).
//
// The handlers are bound to buttons in the scene; nothing in code calls them.
#include <string>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/routine/routine.h"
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

  engine::ui::RectTransform* safeAreaPanel = nullptr;  // top bar, pushed below the notch
  engine::ui::Button* replayButton = nullptr;
  engine::ui::Button* skipButton = nullptr;
  engine::ui::Text* levelText = nullptr;
  engine::ui::Text* coinsText = nullptr;
  engine::ui::RectTransform* devPanel = nullptr;
  engine::GameObject* MainMenuPanel = nullptr;
  engine::GameObject* LoadingPanl = nullptr;
  engine::GameObject* LevelCompletePanel = nullptr;
  engine::GameObject* pausePanel = nullptr;
  float loadingTime = 5.0f;
  bool isskipped = false;
  engine::GameObject* Particles = nullptr;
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
  void SkipButton();
  void OnRewardedCompleteFromAdsSkip();
  void MainMenuPlayBtnPressed();
  void FirstLevelButton();
  void PreviousLevel();
  void HideButton();
  void InilizationOfAds();

  // The reward button's video was watched: five times the win, rained onto the board.
  void onRewardCompleted();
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

  void onCreated() override;
  void onActive() override;
  void onDestroyed() override;

 private:
  // The loading panel for `seconds`, then hidden.
  void showLoadingFor(float seconds, engine::TimeKind kind);
  void slide(engine::ui::Button* button, engine::Vec2 to, engine::tween::Tween& handle);
  engine::tween::Tween replaySlide_, skipSlide_;
  bool replayShown_ = false, skipShown_ = false;
  engine::RoutineHandle loading_;
};

}  // namespace puzzle
