#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

bool Sprite::hasSafeTexturePath() const {
  if (texture.empty() || texture.front() == '/' || texture.find('\\') != std::string::npos ||
      texture.find(':') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= texture.size()) {
    const size_t end = std::min(texture.find('/', start), texture.size());
    const std::string part = texture.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

Color displayColor(const Graphic& graphic) {
  const float groupAlpha = groupState(graphic.gameObject()).alpha;
  const Color& c = graphic.color;
  const Color& t = graphic.tint;
  return Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * groupAlpha};
}

}  // namespace engine::ui
