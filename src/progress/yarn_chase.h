#pragma once
// The main menu's mini game: a ball of yarn hops about the screen and every catch scores.
#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace progress {

class YarnChase : public engine::Component {
 public:
  engine::ui::RectTransform* yarn = nullptr;
  engine::ui::Text* scoreText = nullptr;
  engine::Vec2 playArea{1400.0f, 600.0f};  // the yarn hops within +-half of this
  int score = 0;

  void CatchYarn();  // the yarn's button
  void GoHome();     // back to "MainMenu"

  void onFirstFrame() override;

 private:
  void showScore();
};

}  // namespace progress
