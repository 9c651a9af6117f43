#pragma once
// UIController: the static front of the Animal Jam HUD that the game code calls (level caption,
// the coin amount of the current win, the replay and skip buttons, the win and skip flows). This
// is the part the board and the flow need; the HUD's panels and buttons build on it.
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace puzzle {

class UIController : public engine::Component {
 public:
  engine::ui::Text* levelText = nullptr;
  engine::ui::Text* coinsText = nullptr;
  engine::GameObject* replayButton = nullptr;
  engine::GameObject* skipButton = nullptr;
  engine::GameObject* levelCompletePanel = nullptr;
  bool isskipped = false;
  int givenCoins = 0;

  static UIController* instance();

  // "LEVEL " + (level + 1).
  static void SetLevel(int level);
  static void SetReplayButtonVisibility(bool isShown);
  static void SetSkipButtonVisibility(bool isShown);

  void setCoins(int amount);
  engine::ui::Text* GetCoinsText() const { return coinsText; }
  bool isSkipedLevel() const { return isskipped; }
  // The level-complete screen.
  void WinGame();
  // The skip flow's continuation: clears the skipped flag and goes on to the next level.
  void nextLevel();

  void onCreated() override;
  void onDestroyed() override;
};

}  // namespace puzzle
