/*
 * Reports a box's activation and deactivation through uiChanged, and can reset a box to fill its
 * parent.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/event_system.h"

namespace engine::ui {

void RectTransform::onActive() { uiChanged(*this); }
void RectTransform::onInactive() { uiChanged(*this); }

// The pivot is kept: without offsets the box fills the parent at any pivot.
void RectTransform::stretchToParent() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  anchoredPosition = Vec2(0.0f);
  sizeDelta = Vec2(0.0f);
}

}  // namespace engine::ui
