/*
 * Each catch adds a point, redraws the score and moves the yarn to a random spot in playArea,
 * centred on its anchor.
 */
#include "progress/yarn_chase.h"

#include "engine/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace progress {

void YarnChase::onFirstFrame() { showScore(); }

void YarnChase::CatchYarn() {
  ++score;
  showScore();
  // The catch has already counted; without a yarn only the hop is skipped.
  if (!yarn) return;
  auto& random = engine().random();
  yarn->anchoredPosition = {random.range(-playArea.x / 2, playArea.x / 2),
                            random.range(-playArea.y / 2, playArea.y / 2)};
}

void YarnChase::GoHome() { engine().loadScene("MainMenu"); }

void YarnChase::showScore() {
  if (scoreText) scoreText->setText("Caught: " + std::to_string(score));
}

}  // namespace progress
