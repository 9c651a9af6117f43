#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// An object's box in its own space (y up, canvas units) and the map from that space to the
// canvas: canvasPoint = origin + scale * localPoint.
struct Box {
  Vec2 origin{0.0f};
  Vec2 scale{1.0f};
  Vec2 min{0.0f};
  Vec2 size{0.0f};
};

Box childBox(const Box& parent, const GameObject& object) {
  const RectTransform* rect = object.getComponent<RectTransform>();
  if (!rect) return parent;
  const Vec2 anchorLow = parent.min + rect->anchorMin * parent.size;
  const Vec2 anchorHigh = parent.min + rect->anchorMax * parent.size;
  const Vec2 size = glm::max(anchorHigh - anchorLow + rect->sizeDelta, Vec2(0.0f));
  const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
  const Vec2 localScale(object.transform().localScale.x, object.transform().localScale.y);
  Box box;
  box.origin = parent.origin + parent.scale * pivotAt;
  box.scale = parent.scale * localScale;
  box.min = -rect->pivot * size;
  box.size = size;
  return box;
}

struct Placement {
  Box box;
  float pixelsPerUnit = 1.0f;
  float screenHeight = 0.0f;
};

Placement place(const GameObject& object) {
  std::vector<const GameObject*> chain;  // object first, root last
  for (const Transform* t = &object.transform(); t; t = t->parent())
    chain.push_back(&t->gameObject());
  size_t canvasAt = chain.size();
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i]->getComponent<Canvas>()) canvasAt = i;

  const Vec2 screen = glm::max(object.engine().input().screenSize, Vec2(0.0f));
  Placement placement;
  placement.screenHeight = screen.y;
  size_t first = chain.size();  // first index (from the root end) laid out as a child
  if (canvasAt < chain.size()) {
    placement.pixelsPerUnit = chain[canvasAt]->getComponent<Canvas>()->scaleFactorFor(screen);
    first = canvasAt;  // the canvas itself is the screen box
  }
  Box box;
  box.size = screen / placement.pixelsPerUnit;
  for (size_t i = first; i-- > 0;) box = childBox(box, *chain[i]);
  placement.box = box;
  return placement;
}

}  // namespace

Rect screenRect(const GameObject& object) {
  const Placement p = place(object);
  const Vec2 a = p.box.origin + p.box.scale * p.box.min;
  const Vec2 b = p.box.origin + p.box.scale * (p.box.min + p.box.size);
  const Vec2 low = glm::min(a, b) * p.pixelsPerUnit;
  const Vec2 high = glm::max(a, b) * p.pixelsPerUnit;
  return Rect{low.x, p.screenHeight - high.y, high.x - low.x, high.y - low.y};
}

bool containsScreenPoint(const GameObject& object, Vec2 screenPoint) {
  return screenRect(object).contains(screenPoint);
}

Vec2 screenScale(const GameObject& object) {
  const Placement p = place(object);
  return glm::abs(p.box.scale) * p.pixelsPerUnit;
}

Canvas* rootCanvas(const GameObject& object) {
  Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Canvas* canvas = t->gameObject().getComponent<Canvas>()) found = canvas;
  return found;
}

}  // namespace engine::ui
