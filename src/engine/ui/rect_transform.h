#pragma once
// The layout box of a UI object, placed inside its parent's box.
//
// Anchors and pivot are fractions of the parent box measured from its bottom-left corner, so a
// layout holds at every screen size; anchoredPosition and sizeDelta are canvas units with y up,
// as in world space. engine/ui/layout.h turns the chain into screen pixels (origin top-left,
// y down).
#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine::ui {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};  // pivot relative to the anchors' reference point
  Vec2 sizeDelta{100.0f, 100.0f};     // size beyond the anchors' span

  // Stretches over the whole parent box (anchors 0..1, no offsets).
  void stretchToParent();

  void onActive() override;
  void onInactive() override;
};

}  // namespace engine::ui
