#pragma once
// UITouchHandler: whether the Animal Jam screen takes pointer input. The flow switches it off
// while animals come in, at a win and while the win coins are shown, and back on afterwards.
namespace puzzle {

class UITouchHandler {
 public:
  static inline bool Enabled = false;
};

}  // namespace puzzle
