#pragma once
// Screen placement of UI objects, shared by hit testing and the renderer.
//
// The chain runs from the top-most Canvas above an object down to the object. The canvas box
// is the screen (engine.input().screenSize) divided by the canvas scale factor; each
// RectTransform is placed in its parent's box and scaled by its Transform's localScale (x, y)
// around its pivot. An object without a RectTransform takes its parent's box unchanged. A tree
// without a Canvas is laid out against the screen at scale 1. Rotation is not part of the
// layout (the renderer may rotate what it draws; hit testing uses the unrotated box).
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class RectTransform;

// Screen pixels, origin top-left, y down.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 point) const {
    return point.x >= x && point.x <= x + w && point.y >= y && point.y <= y + h;
  }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const Rect&) const = default;
};

Rect screenRect(const GameObject& object);
bool containsScreenPoint(const GameObject& object, Vec2 screenPoint);
// Pixels per canvas unit of the object's own box (canvas scale times the localScale chain);
// what the renderer multiplies font sizes and corner radii by.
Vec2 screenScale(const GameObject& object);
// The top-most Canvas above the object (the object itself included); null when there is none.
Canvas* rootCanvas(const GameObject& object);

// For walking a whole tree top-down (hit testing, drawing) in one step per object, rather
// than one screenRect (a walk up the chain) per object.
struct LayoutBox {
  Vec2 origin{0.0f};  // the object's pivot in canvas units (y up)...
  Vec2 scale{1.0f};   // ...and its space's scale against the canvas
  Vec2 min{0.0f};     // the box in the object's own space
  Vec2 size{0.0f};
  float pixelsPerUnit = 1.0f;
  float screenHeight = 0.0f;

  Rect screen() const;
  Vec2 screenScale() const { return glm::abs(scale) * pixelsPerUnit; }
};
// The box of a tree's top object: the whole screen, scaled by its Canvas if it has one.
LayoutBox rootBox(const GameObject& top);
LayoutBox childBox(const LayoutBox& parent, const GameObject& child);
// The same with the child's RectTransform already at hand (null: it has none).
LayoutBox childBox(const LayoutBox& parent, const GameObject& child, const RectTransform* rect);

}  // namespace engine::ui
