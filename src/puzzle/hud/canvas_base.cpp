/*
 * Shows, hides and measures a HUD screen through its root canvas, which is looked up on each call
 * and may be absent.
 */
#include "puzzle/hud/canvas_base.h"

#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace puzzle {

engine::ui::Canvas* CanvasBase::RootCanvas() const {
  if (canvas) return canvas;
  return engine::ui::rootCanvas(gameObject());
}

void CanvasBase::Show() {
  if (engine::ui::Canvas* root = RootCanvas()) root->gameObject().setActive(true);
}

void CanvasBase::Hide() {
  if (engine::ui::Canvas* root = RootCanvas()) root->gameObject().setActive(false);
}

bool CanvasBase::IsShown() const {
  engine::ui::Canvas* root = RootCanvas();
  return root && root->gameObject().activeInHierarchy();
}

// At a scale of 2, 300 pixels become 150 units. A scale of zero or below returns the pixels
// unchanged, avoiding a division by zero.
float CanvasBase::PixelsToCanvas(float pixels) const {
  engine::ui::Canvas* root = RootCanvas();
  const float scale = root ? root->scaleFactor() : 1.0f;
  return scale > 0 ? pixels / scale : pixels;
}

}  // namespace puzzle
