/*
 * Passes level, button and coin updates on to GameUIController, runs the black fade and leads from
 * a win to the level-complete panel. Some calls find the HUD through its instance and others
 * through the gameUI field; either way a missing HUD is skipped. All fades share fade_, so a new
 * one replaces the one before, and WinGame relies on its fade finishing to show the panel.
 */
#include "puzzle/hud/ui_controller.h"

#include <algorithm>

#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/graphic.h"
#include "platform/platform_settings.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/hud/game_ui_controller.h"
#include "puzzle/hud/gameplay_ads.h"
#include "puzzle/hud/hud_text.h"

namespace puzzle {

namespace {

// The safe-area offset, measured once per engine (a restart or a test measures again).
struct SafeAreaCache {
  // Negative means not measured yet; a measured offset is never below 0.
  float offset = -1.0f;
};

}  // namespace

UIController* UIController::instance() { return engine::Singleton<UIController>::find(true); }

void UIController::onCreated() { engine::Singleton<UIController>::claim(*this); }

void UIController::onFirstFrame() {
  engine::Singleton<UIController>::set(*this);
  blackFade(kSceneFadeDuration, nullptr);
}

void UIController::onDestroyed() { engine::Singleton<UIController>::clear(*this); }

float UIController::SafeAreaTopOffset() {
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return 0.0f;
  SafeAreaCache& cache = engine->slot<SafeAreaCache>();
  // With a screen 2400 high and an inset of 100, the safe height is 2300 and the offset 100. A
  // negative inset counts as 0. Later changes to the setting or the screen size are not seen, as
  // the first result is kept.
  if (cache.offset < 0) {
    const float screenHeight = engine->input().screenSize.y;
    const auto& settings = engine->system<platform::PlatformSettings>();
    const float inset = static_cast<float>(settings.getNumber(kSafeAreaTopKey));
    const float safeAreaHeight = screenHeight - std::max(0.0f, inset);
    cache.offset = std::max(0.0f, screenHeight - safeAreaHeight);
  }
  return cache.offset;
}

void UIController::SetLevel(int level) {
  if (GameUIController* hud = GameUIController::instance()) hud->SetLevelText(level);
  // The event carries the displayed number, so level 0 logs "AnimalJamLevelStarted1".
  logGameplayEvent("AnimalJamLevelStarted" + std::to_string(engine::saturatingAdd(level, 1)));
}

void UIController::SetReplayButtonVisibility(bool isShown) {
  if (GameUIController* hud = GameUIController::instance()) hud->SlideReplayButton(isShown);
}

void UIController::SetSkipButtonVisibility(bool isShown) {
  if (GameUIController* hud = GameUIController::instance()) hud->SlideSkipButton(isShown);
}

void UIController::setCoins(int amount) {
  if (gameUI) gameUI->SetCoinsAmount(amount);
}

engine::ui::Text* UIController::GetCoinsText() const {
  return gameUI ? gameUI->coinsText : nullptr;
}

bool UIController::isSkipedLevel() const { return gameUI && gameUI->isskipped; }

void UIController::nextLevel() {
  if (gameUI) gameUI->SkipNow();
}

bool UIController::isFading() const { return fade_.valid() && fade_.isPlaying(); }

void UIController::blackFade(float duration, std::function<void()> then) {
  // Stops a fade still under way, so that two tweens don't drive the panel's colour together.
  fade_.kill();
  if (blackFadeCanvas) blackFadeCanvas->setActive(true);
  engine::Ref<UIController> self = this;
  auto done = [self, then = std::move(then)] {
    if (!self) return;
    // Hidden before `then` runs: a `then` that starts another fade shows the canvas again, and
    // hiding it afterwards would lose that fade.
    if (self->blackFadeCanvas) self->blackFadeCanvas->setActive(false);
    if (then) then();
  };
  if (blackFadePanel) {
    blackFadePanel->color = engine::Color{0, 0, 0, 1};
    fade_ = engine::tween::fade(*blackFadePanel, 0.0f, duration).onComplete(done);
  } else {
    // Without a panel, an empty tween of the same length keeps the timing, so `then` still runs
    // and isFading still answers.
    fade_ = engine::tween::value(engine(), 0.0f, 1.0f, duration, [](float) {}).onComplete(done);
  }
}

void UIController::WinGame() {
  engine::Ref<UIController> self = this;
  blackFade(kWinFadeDuration, [self] {
    if (self) self->showLevelComplete();
  });
  // The particles start right away, while the panel waits for the fade to end.
  if (gameUI && gameUI->Particles) gameUI->Particles->setActive(true);
}

void UIController::showLevelComplete() {
  if (gameUI) {
    if (gameUI->LevelCompletePanel) gameUI->LevelCompletePanel->setActive(true);
    gameUI->LevelCompleteShown();
  }
  engine::KeyValueStore& store = engine().store();
  logGameplayEvent("LevelCompletedAnimalJamModeLevel" +
                   std::to_string(store.GetInt("ParkingModeCurrentLevel", 1)));
  GameController* game = GameController::instance();
  const float played = game ? game->time : 0.0f;
  if (levelTime) levelTime->setText(formatLevelTime(played));
  // Stored before the subtraction reads it back: with 12.5 seconds played, 12.5 is taken off and
  // the controller's time ends at 0. The label above uses the copy in `played`, which stays as it
  // was.
  store.SetFloat("dummyTime", played);
  if (game) game->time -= store.GetFloat("dummyTime", 0.0f);
}

}  // namespace puzzle
