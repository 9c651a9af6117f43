#pragma once
// UIController: the static front of the Animal Jam HUD that the game code calls: the level
// caption and its analytics event, the replay and skip buttons that slide in and out, the coin
// amount of the current win, the black fade, the win sequence and the skip flow's continuation.
// The panels and button handlers are GameUIController's.
#include "engine/core/math.h"
#include "engine/object/ref.h"
#include "engine/tween/tween.h"
#include "puzzle/hud/canvas_base.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace puzzle {

class GameUIController;

class UIController : public CanvasBase {
 public:
  static constexpr float kSceneFadeDuration = 0.5f;  // the black fade out at the scene's start
  static constexpr float kWinFadeDuration = 3.0f;
  static constexpr float kSlideDuration = 0.5f;  // quad-out
  // Parked far enough out that a wide phone, whose safe edge lies further in, shows no part.
  static constexpr engine::Vec2 kReplayShown{0, 470}, kReplayHidden{300, 470};
  static constexpr engine::Vec2 kSkipShown{0, 470}, kSkipHidden{-300, 470};
  // The platform setting that gives the device's top inset (a notch), in pixels.
  static constexpr const char* kSafeAreaTopKey = "device.safeAreaTop";

  engine::ui::Image* blackFadePanel = nullptr;
  engine::GameObject* blackFadeCanvas = nullptr;
  GameUIController* gameUI = nullptr;
  engine::ui::Text* levelTime = nullptr;  // play time of the won level

  static UIController* instance();

  // "LEVEL " + (level + 1), and the analytics event "AnimalJamLevelStarted" + (level + 1).
  static void SetLevel(int level);
  static void SetReplayButtonVisibility(bool isShown);
  static void SetSkipButtonVisibility(bool isShown);
  // Screen height minus the safe area's height in pixels, measured once per engine.
  static float SafeAreaTopOffset();

  void setCoins(int amount);
  engine::ui::Text* GetCoinsText() const;
  bool isSkipedLevel() const;
  // The level-complete sequence: a 3 s black fade with the celebration, then the panel, the
  // completion event and the play time (the timer restarts).
  void WinGame();
  // The skip flow goes on to the next level.
  void nextLevel();

  bool isFading() const;

  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override;

 private:
  void blackFade(float duration, std::function<void()> then);
  void showLevelComplete();
  engine::tween::Tween fade_;
};

}  // namespace puzzle
