#pragma once
// MoveCounter: the swipes a player has made on the board since its animals were set out, shown
// on the HUD ("MOVES 3"). A replay or a new level sets the animals out again and starts from 0.
#include "engine/object/component.h"

namespace engine::ui {
class Text;
}

namespace puzzle {

class MoveCounter : public engine::Component {
 public:
  engine::ui::Text* movesText = nullptr;

  static MoveCounter* instance();
  // A swipe that sent an animal on its way.
  static void Count();
  // The animals are set out (again).
  static void Reset();
  int moves() const { return moves_; }

  void onCreated() override;
  void onDestroyed() override;

 private:
  void show();
  int moves_ = 0;
};

}  // namespace puzzle
