#pragma once
// A screen area that turns drags into look input: takeDelta() hands over the canvas units the
// finger (or the mouse) travelled since it was last asked, x right and y up. A press on a world
// object that takes the pointer (a draggable prop) goes to that object instead.
#include "engine/core/math.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class TouchPad : public Selectable {
 public:
  Vec2 takeDelta();
  bool isHeld() const { return held_; }

  bool handlesDrag() const override { return true; }
  bool yieldsToWorld() const override { return true; }
  void onPointerDown(const PointerEventData&) override { held_ = isInteractable(); }
  void onDrag(const PointerEventData& event) override;
  void onPointerUp(const PointerEventData&) override { held_ = false; }
  void onInactive() override;

 private:
  Vec2 pending_{0.0f};
  bool held_ = false;
};

}  // namespace engine::ui
