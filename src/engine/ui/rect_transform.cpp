#include "engine/ui/rect_transform.h"

namespace engine::ui {

void RectTransform::stretchToParent() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  anchoredPosition = Vec2(0.0f);
  sizeDelta = Vec2(0.0f);
}

}  // namespace engine::ui
