/*
 * Runs the HUD's panels, buttons and ad requests, and hands level changes and coins to
 * GameController and the board's environment. Timed work on the loading panel shares one routine
 * handle, so a newer request replaces the pending one. Pausing stops game time, and work that must
 * go on regardless is timed in real seconds. The reward is paid once until LevelCompleteShown arms
 * it again.
 */
#include "puzzle/hud/game_ui_controller.h"

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "platform/device.h"
#include "platform/platform_settings.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/hud/gameplay_ads.h"
#include "puzzle/hud/hud_text.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/template/skin_store.h"

namespace puzzle {

namespace {

// Panels are optional scene fields, so an unset one is skipped.
void setActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

engine::ui::RectTransform* rectOf(engine::ui::Button* button) {
  return button ? button->gameObject().getComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

GameUIController* GameUIController::instance() {
  return engine::Singleton<GameUIController>::find(true);
}

std::string GameUIController::StorePageAddress() {
  // The game's own identifier, fixed here: nothing from outside reaches the address.
  return "https://play.google.com/store/apps/details?id=com.pawprint.cat";
}

bool GameUIController::quitOffered() const {
  return engine().system<platform::PlatformSettings>().getBool(kDesktopKey);
}

bool GameUIController::developerTools() const { return engine().developer(); }

void GameUIController::onCreated() {
  engine::Singleton<GameUIController>::set(*this);
  // Players never see the developer's level panel, nor a quit on a phone.
  if (devPanel) devPanel->gameObject().setActive(developerTools());
  setActive(quitButton, quitOffered());
  setActive(quitConfirmPanel, false);
  // Time is set running again in case a pause left the scale at 0.
  engine().time().timeScale = 1.0f;
  applyRenderSettings(engine(), renderpipeline);
  if (safeAreaPanel) {
    const engine::ui::Canvas* canvas = engine::ui::rootCanvas(safeAreaPanel->gameObject());
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The offset is in screen pixels and the position in canvas units: 90 pixels at a scale of 1.5
    // lower the bar by 60. It is subtracted from the current position, so a second run would lower
    // the bar again.
    safeAreaPanel->anchoredPosition.y -= UIController::SafeAreaTopOffset() / scale;
  }
  setActive(Particles, false);
  // The buttons wait off screen until play starts.
  if (auto* rect = rectOf(replayButton)) rect->anchoredPosition = UIController::kReplayHidden;
  if (auto* rect = rectOf(skipButton)) rect->anchoredPosition = UIController::kSkipHidden;
}

void GameUIController::onActive() {
  engine().time().timeScale = 1.0f;
  setActive(MainMenuPanel, false);
  HideBanner();
  ShowBanner();
}

void GameUIController::onDestroyed() { engine::Singleton<GameUIController>::clear(*this); }

void GameUIController::showLoadingFor(float seconds, engine::TimeKind kind) {
  setActive(LoadingPanl, true);
  // An older timer would hide the panel too early. With 5 s of loading, a second request at 3 s
  // must keep it up until 8 s, not 5 s.
  stopRoutine(loading_);
  loading_ = invoke(
      seconds, [this] { setActive(LoadingPanl, false); }, kind);
}

void GameUIController::NextLevelButton() {
  isskipped = false;
  // The game moves on at once and the loading panel covers the change, whereas SkipNow shows the
  // panel first and calls nextBtn when the time is up.
  nextBtn();
  GameAudioController::PlayButtonAudio();
  setActive(MainMenuPanel, false);
  setActive(LoadingPanl, true);
  setActive(LevelCompletePanel, false);
  ShowIntersitial();
  showLoadingFor(loadingTime, engine::TimeKind::Game);
}

void GameUIController::nextBtn() {
  HideBanner();
  if (GameController::state().WinStage) {
    // The win is paid before CalculateNextLevel moves on from the level that earned it.
    if (EnvironmentController* environment = LevelController::Environment())
      GameController::CollectCoins(environment->winAmountOfCoins);
    GameController::state().TurnsAfterRewardVideo += 1;
    GameController::CalculateNextLevel(true);
  }
  // Tested separately from WinStage, after the win is settled, so one press can both collect the
  // win and start the game.
  if (GameController::state().StartStage) GameController::StartGame();
  HideBanner();
  ShowBanner();
}

void GameUIController::RewardBtnPressed() {
  // The video may end after this HUD is gone; the callback then finds a null reference and does
  // nothing.
  engine::Ref<GameUIController> self = this;
  showGameplayRewardedVideo([self] {
    if (self) self->onRewardCompleted();
  });
}

void GameUIController::onRewardCompleted() {
  // A repeated callback for the same win stops here, so the board is asked for the extra coins
  // only once.
  if (rewardGranted_) return;
  rewardGranted_ = true;
  setActive(rewardButton, false);
  // A win of 40 shows 200. The multiplication stops at the integer limit instead of overflowing,
  // and givenCoins keeps the single amount.
  if (coinsText) coinsText->setText(std::to_string(engine::saturatingMul(givenCoins, 5)));
  if (EnvironmentController* environment = LevelController::Environment())
    environment->OnRewardedGiven(true);
}

void GameUIController::LevelCompleteShown() {
  rewardGranted_ = false;
  setActive(rewardButton, true);
}

void GameUIController::OnRewardedCompleteFromAdsSkip() {
  // The flag and the counter are set before SkipLevel, so whatever it triggers already sees them.
  isskipped = true;
  GameController::state().TurnsAfterRewardVideo = 0;
  GameController::SkipLevel();
}

void GameUIController::SkipNow() {
  HideBanner();
  isskipped = false;
  setActive(MainMenuPanel, false);
  setActive(LoadingPanl, true);
  setActive(LevelCompletePanel, false);
  stopRoutine(loading_);
  // Real time lets the skip finish even at a time scale of 0. The handle is shared with
  // showLoadingFor, so a call to that before the time is up cancels the pending nextBtn as well.
  loading_ = invoke(
      loadingTime,
      [this] {
        setActive(LoadingPanl, false);
        nextBtn();
      },
      engine::TimeKind::Real);
}

void GameUIController::ReplayButton() {
  HideBanner();
  ShowBanner();
  engine().time().timeScale = 1.0f;
  GameController::ReplayLevel();
  UIController::SetReplayButtonVisibility(false);
  GameAudioController::PlayButtonAudio();
  // Also switches off the loading panel, so it has to run before showLoadingFor turns that on.
  offallpanel();
  showLoadingFor(loadingTime, engine::TimeKind::Game);
}

void GameUIController::pausebtnPressed() {
  // A quit question left open earlier must not reappear over the newly opened pause panel.
  setActive(quitConfirmPanel, false);
  setActive(pausePanel, true);
  if (doubleBannerAds()) showGameplayBigBanner();
  engine().time().timeScale = 0.0f;
  HideBanner();
  // Game time has just been stopped, so a delay counted in it would not end before the player
  // resumes.
  invoke(
      kInterstitialAfterPause, [] { showGameplayInterstitial(); }, engine::TimeKind::Real);
}

void GameUIController::ResumeBtnPressed() {
  HideBanner();
  ShowBanner();
  engine().time().timeScale = 1.0f;
  setActive(pausePanel, false);
}

void GameUIController::homebtpressed() {
  setActive(LoadingPanl, true);
  // Undoes the render settings applied in onCreated, so they do not carry over into the menu
  // scene.
  restoreDefaultRenderSettings(engine());
  UIController::SetReplayButtonVisibility(false);
  // Home can be pressed while paused, and the menu would then start with time stopped.
  engine().time().timeScale = 1.0f;
  engine().loadScene("MainMenu");
  HideBanner();
}

void GameUIController::ShopButton() {
  GameAudioController::PlayButtonAudio();
  if (auto* store = engine().findFirst<SkinStoreScreen>(true)) store->Open();
}

void GameUIController::RateusBtuttonPressed() {
  engine().system<platform::Device>().openURL(StorePageAddress(),
                                              [self = engine::Ref<GameUIController>(this)] {
                                                if (self) self->OnLinkFailed.invoke();
                                              });
}

void GameUIController::AskQuit() {
  GameAudioController::PlayButtonAudio();
  if (quitOffered()) setActive(quitConfirmPanel, true);
}

void GameUIController::CancelQuit() {
  GameAudioController::PlayButtonAudio();
  setActive(quitConfirmPanel, false);
}

void GameUIController::QuitGame() {
  // Checked again here, so the handler refuses to quit on a phone even when it is reached without
  // AskQuit.
  if (!quitOffered()) return engine::debugLog("GameUIController: no quitting on this device");
  GameAudioController::PlayButtonAudio();
  engine::debugLog("GameUIController: the player quits");
  engine().requestQuit();
}

void GameUIController::SkipButton() { GameAudioController::PlayButtonAudio(); }

void GameUIController::MainMenuPlayBtnPressed() {
  GameAudioController::PlayButtonAudio();
  setActive(LoadingPanl, true);
  ShowIntersitial();
  setActive(MainMenuPanel, false);
  showLoadingFor(loadingTime, engine::TimeKind::Game);
}

void GameUIController::FirstLevelButton() {
  if (!developerTools()) return engine::debugLog("GameUIController: developer tools are off");
  // Ignored during a win, while nextBtn still has the coins and the next level to settle.
  if (!GameController::state().WinStage) GameController::FirstLevelDev();
}

void GameUIController::PreviousLevel() {
  if (!developerTools()) return engine::debugLog("GameUIController: developer tools are off");
  if (!GameController::state().WinStage) GameController::PrevLevelDev();
}

void GameUIController::HideButton() {
  if (devPanel) devPanel->gameObject().setActive(false);
}

void GameUIController::InilizationOfAds() {
  invoke(
      kBannerAfterAdsInit,
      [] {
        hideGameplayBigBanner();
        showGameplayBanner();
      },
      engine::TimeKind::Real);
}

void GameUIController::SetCoinsAmount(int amount) {
  // Kept as well as shown, because onRewardCompleted multiplies it; the amount must be set before
  // the reward is claimed.
  givenCoins = amount;
  if (coinsText) coinsText->setText(std::to_string(amount));
}

void GameUIController::SetLevelText(int level) {
  if (levelText) levelText->setText(levelCaption(level));
}

void GameUIController::ShowBanner() { showGameplayBanner(); }

void GameUIController::HideBanner() { hideGameplayBigBanner(); }

void GameUIController::ShowIntersitial() { showGameplayInterstitial(); }

void GameUIController::offallpanel() {
  setActive(MainMenuPanel, false);
  setActive(LoadingPanl, false);
  setActive(LevelCompletePanel, false);
  setActive(pausePanel, false);
}

void GameUIController::slide(engine::ui::Button* button, engine::Vec2 to,
                             engine::tween::Tween& handle) {
  // Stops a slide still under way, or two tweens would pull the button to different places when it
  // is toggled quickly. The new slide starts from wherever the button stands.
  handle.kill();
  if (engine::ui::RectTransform* rect = rectOf(button))
    handle = engine::tween::anchorPos(*rect, to, UIController::kSlideDuration)
                 .setEase(engine::tween::Ease::OutQuad);
}

void GameUIController::SlideReplayButton(bool isShown) {
  // Records the requested state at once, so replayButtonShown is already true while the button is
  // still sliding in, and even when no button is set.
  replayShown_ = isShown;
  slide(replayButton, isShown ? UIController::kReplayShown : UIController::kReplayHidden,
        replaySlide_);
}

void GameUIController::SlideSkipButton(bool isShown) {
  skipShown_ = isShown;
  slide(skipButton, isShown ? UIController::kSkipShown : UIController::kSkipHidden, skipSlide_);
}

}  // namespace puzzle
