#pragma once
// CanvasBase: the puzzle mode's base of a HUD screen that lives on a canvas. It shows and hides
// the screen and converts screen pixels into the canvas's own units (the canvas scales its
// reference resolution to the screen).
#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine::ui {
class Canvas;
}

namespace puzzle {

class CanvasBase : public engine::Component {
 public:
  engine::ui::Canvas* canvas = nullptr;  // none: the top-most canvas above this object

  void Show();
  void Hide();
  bool IsShown() const;
  engine::ui::Canvas* RootCanvas() const;
  // Screen pixels to canvas units (1 when there is no canvas).
  float PixelsToCanvas(float pixels) const;
};

}  // namespace puzzle
