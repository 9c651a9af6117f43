#pragma once
// A level's time limit, shown: the label counts down the whole seconds left ("1:30") in game
// time, so a pause holds it, and OnTimeUp is raised once when none are left. The panel shows
// while it counts; stopping it, or switching its object off, hides the panel.
#include <string>

#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Mowl {

class LevelCountdown : public engine::Component {
 public:
  float seconds = 60;
  engine::GameObject* panel = nullptr;
  engine::ui::Text* label = nullptr;
  engine::SceneEvent OnTimeUp;

  void _StartCountdown();
  void _StopCountdown();

  double remaining() const { return left_; }
  // "m:ss" of the whole seconds left, rounded up, so "0:00" shows only when time is up.
  static std::string format(double left);

  void onFrame() override;
  void onInactive() override;

 private:
  void show(bool shown);
  bool running_ = false;
  double left_ = 0;
};

}  // namespace Mowl
