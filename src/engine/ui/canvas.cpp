#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

float Canvas::scaleFactorFor(Vec2 screenSize) const {
  // Bad reference sizes (zero, negative) fall back to pixel-for-pixel rather than dividing by 0.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1.0f;
  // Blending in log space keeps the factor symmetric: twice the width and half the height
  // averages to 1, as in the common engines.
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const { return scaleFactorFor(engine().input().screenSize); }

void Canvas::onCreated() { engine().system<EventSystem>(); }

GroupState groupState(const GameObject& object) {
  GroupState state;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* group : t->gameObject().getComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace engine::ui
