#pragma once
// A button read like a gamepad's: held while a finger is on it, and presses() counts every time
// a finger came down on it, so a tap that starts and ends within one frame still counts.
#include "engine/ui/selectable.h"

namespace engine::ui {

class TouchButton : public Button {
 public:
  bool isHeld() const { return isPressed(); }
  int presses() const { return presses_; }

  void onPointerDown(const PointerEventData& event) override {
    Button::onPointerDown(event);
    if (isPressed()) ++presses_;
  }

 private:
  int presses_ = 0;
};

}  // namespace engine::ui
