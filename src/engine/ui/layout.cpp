/*
 * Places UI objects on the screen by folding one box per object from the top of the tree
 * downwards. rootBox makes the starting box in canvas units, childBox derives each next box from
 * its parent's, and LayoutBox::screen turns the last one into pixels with y down. Nothing is
 * cached, so each query walks up the parents and back down with the current values.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

LayoutBox rootBox(const GameObject& top) {
  const Vec2 screen = glm::max(top.engine().input().screenSize, Vec2(0.0f));
  LayoutBox box;
  box.screenHeight = screen.y;
  if (const Canvas* canvas = top.getComponent<Canvas>())
    box.pixelsPerUnit = canvas->scaleFactorFor(screen);
  // A 1920x1080 screen at a factor of 2 gives a box of 960x540 canvas units, with its bottom-left
  // corner at 0, 0.
  box.size = screen / box.pixelsPerUnit;
  return box;
}

LayoutBox childBox(const LayoutBox& parent, const GameObject& object) {
  return childBox(parent, object, object.getComponent<RectTransform>());
}

LayoutBox childBox(const LayoutBox& parent, const GameObject& object, const RectTransform* rect) {
  if (!rect) return parent;
  const Vec2 anchorLow = parent.min + rect->anchorMin * parent.size;
  const Vec2 anchorHigh = parent.min + rect->anchorMax * parent.size;
  // With equal anchors the span is zero and sizeDelta is the whole size; with anchors 0 and 1, a
  // sizeDelta of -20 leaves a 10 unit margin each side at a centred pivot. The size never drops
  // below zero.
  const Vec2 size = glm::max(anchorHigh - anchorLow + rect->sizeDelta, Vec2(0.0f));
  const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
  const Vec2 localScale(object.transform().localScale.x, object.transform().localScale.y);
  LayoutBox box = parent;
  box.origin = parent.origin + parent.scale * pivotAt;
  box.scale = parent.scale * localScale;
  // The pivot is the origin of the object's own space, which keeps scaling centred on it: pivot
  // 0.5 and size 100 give a min of -50.
  box.min = -rect->pivot * size;
  box.size = size;
  return box;
}

Rect LayoutBox::screen() const {
  // A negative scale swaps the two corners, so they are sorted before the width and height are
  // taken.
  const Vec2 a = origin + scale * min;
  const Vec2 b = origin + scale * (min + size);
  const Vec2 low = glm::min(a, b) * pixelsPerUnit;
  const Vec2 high = glm::max(a, b) * pixelsPerUnit;
  return Rect{low.x, screenHeight - high.y, high.x - low.x, high.y - low.y};
}

namespace {

// From the top-most canvas above the object (or, without one, the tree's root) down to it.
LayoutBox place(const GameObject& object) {
  std::vector<const GameObject*> chain;  // object first, root last
  for (const Transform* t = &object.transform(); t; t = t->parent())
    chain.push_back(&t->gameObject());
  // The initial value means "no canvas found". The loop keeps overwriting it, so the highest
  // canvas wins and nested ones are placed like ordinary objects.
  size_t top = chain.size();
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i]->getComponent<Canvas>()) top = i;
  if (top < chain.size()) {
    LayoutBox box = rootBox(*chain[top]);  // the canvas itself is the screen box
    for (size_t i = top; i-- > 0;) box = childBox(box, *chain[i]);
    return box;
  }
  // No canvas: the screen at one pixel per unit is the root's parent.
  LayoutBox box = rootBox(*chain.back());
  for (size_t i = chain.size(); i-- > 0;) box = childBox(box, *chain[i]);
  return box;
}

}  // namespace

Rect screenRect(const GameObject& object) { return place(object).screen(); }

bool containsScreenPoint(const GameObject& object, Vec2 screenPoint) {
  return screenRect(object).contains(screenPoint);
}

Vec2 screenScale(const GameObject& object) { return place(object).screenScale(); }

Canvas* rootCanvas(const GameObject& object) {
  Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Canvas* canvas = t->gameObject().getComponent<Canvas>()) found = canvas;
  return found;
}

}  // namespace engine::ui
