/*
 * Reports graphics switching on or off to the event system, and works out fill amounts and final
 * draw colours.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/file_names.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

void Graphic::onActive() { uiChanged(*this); }
void Graphic::onInactive() { uiChanged(*this); }

bool Sprite::hasSafeTexturePath() const { return relativePathFault(texture).empty(); }

void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

Color displayColor(const Graphic& graphic) {
  // Groups fade alpha only: colour alpha 0.8, tint alpha 0.5 and group alpha 0.5 give 0.2.
  const float groupAlpha = groupState(graphic.gameObject()).alpha;
  const Color& c = graphic.color;
  const Color& t = graphic.tint;
  return Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * groupAlpha};
}

}  // namespace engine::ui
