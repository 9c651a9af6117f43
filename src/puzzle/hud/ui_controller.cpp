#include "puzzle/hud/ui_controller.h"

#include <string>

#include "engine/engine.h"
#include "engine/ui/graphic.h"
#include "puzzle/flow/game_controller.h"

namespace puzzle {

namespace {
engine::Ref<UIController>& registered() {
  static engine::Ref<UIController> slot;
  return slot;
}
}  // namespace

UIController* UIController::instance() {
  if (UIController* live = registered().get()) return live;
  if (engine::Engine* engine = engine::Engine::current())
    if (auto* found = engine->findFirst<UIController>()) registered() = found;
  return registered().get();
}

void UIController::onCreated() { registered() = this; }

void UIController::onDestroyed() {
  if (registered().get() == this) registered() = nullptr;
}

void UIController::SetLevel(int level) {
  if (UIController* hud = instance(); hud && hud->levelText)
    hud->levelText->text = "LEVEL " + std::to_string(level + 1);
}

void UIController::SetReplayButtonVisibility(bool isShown) {
  if (UIController* hud = instance(); hud && hud->replayButton)
    hud->replayButton->setActive(isShown);
}

void UIController::SetSkipButtonVisibility(bool isShown) {
  if (UIController* hud = instance(); hud && hud->skipButton) hud->skipButton->setActive(isShown);
}

void UIController::setCoins(int amount) {
  givenCoins = amount;
  if (coinsText) coinsText->text = std::to_string(amount);
}

void UIController::WinGame() {
  if (levelCompletePanel) levelCompletePanel->setActive(true);
}

void UIController::nextLevel() {
  isskipped = false;
  if (levelCompletePanel) levelCompletePanel->setActive(false);
  // After the win that called this has finished its own steps.
  invoke(
      0.0,
      [] {
        if (GameController::WinStage) GameController::CalculateNextLevel(true);
      },
      engine::TimeKind::Real);
}

}  // namespace puzzle
