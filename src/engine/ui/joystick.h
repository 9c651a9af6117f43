#pragma once
// An on-screen stick. A finger put down on it and dragged takes its handle along, up to `range`
// canvas units from the centre; value() is that offset as -1..1 per axis (x right, y up), and
// goes back to 0 when the finger lifts or the stick is switched off.
#include "engine/core/math.h"
#include "engine/object/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class RectTransform;

class Joystick : public Selectable {
 public:
  float range = 100.0f;       // canvas units of travel for a full value
  float deadZone = 0.1f;      // values shorter than this read as rest
  Ref<RectTransform> handle;  // anchored at the stick's centre; moved with the finger

  Vec2 value() const;
  bool isHeld() const { return held_; }

  bool handlesDrag() const override { return true; }
  void onPointerDown(const PointerEventData& event) override;
  void onDrag(const PointerEventData& event) override;
  void onPointerUp(const PointerEventData& event) override;
  void onInactive() override { release(); }

 private:
  void follow(Vec2 screenPoint);
  void release();

  Vec2 offset_{0.0f};  // canvas units, y up
  bool held_ = false;
};

}  // namespace engine::ui
