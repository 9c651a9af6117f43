#pragma once
// Controls the player taps: buttons, sliders, toggles.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class AudioClip;
}

namespace engine::ui {

class Graphic;
class RectTransform;

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;

  // Interactable here, active and enabled, and every canvas group above allows interaction.
  bool isInteractable() const;
  void setInteractable(bool value) { interactable = value; }

 protected:
  Selectable() = default;
};

// Looks: the target graphic (this object's Graphic when not set) and the graphics below the
// button (its icon and label, but not those of a control inside it) are tinted with the colour
// of the button's state. A click plays `clickSound`, else the canvas's, unless its handler plays
// a sound of its own (`handlerPlaysSound`: a mode's own button cue).
class Button : public Selectable {
 public:
  SceneEvent onClick;
  Ref<Graphic> targetGraphic;
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  AudioClip* clickSound = nullptr;
  bool handlerPlaysSound = false;

  bool isPressed() const { return pressed_; }
  Graphic* graphic() const;
  void refreshLook();
  // The sound a click plays: the button's own, else its canvas's; null for none (and when the
  // handler plays one).
  AudioClip* sound() const;

  void onPointerDown(const PointerEventData&) override;
  void onPointerUp(const PointerEventData&) override;
  void onPointerClick(const PointerEventData&) override;
  void onActive() override { refreshLook(); }
  void onInactive() override;
  void onLateFrame() override { refreshLook(); }

 private:
  enum class Look { Unset, Normal, Pressed, Disabled };
  void tintAll(const Color& tint);
  bool pressed_ = false;
  Look look_ = Look::Unset;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, set by tapping or dragging along the slider's box.
// fillRect and handleRect (optional) get their anchors moved to show the value.
class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  SceneEvent onValueChanged;  // listeners read `value`
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  // Clamps into the range (and rounds with wholeNumbers); notifies when the value changes.
  void setValue(float newValue);
  void setValueWithoutNotify(float newValue);
  float clampValue(float candidate) const;
  float normalizedValue() const;
  void setNormalizedValue(float normalized);

  bool handlesDrag() const override { return true; }
  void onPointerDown(const PointerEventData& event) override;
  void onDrag(const PointerEventData& event) override;
  void onCreated() override;

 private:
  void setFromPointer(Vec2 screenPoint);
  void refreshVisuals();
};

// On or off; a click flips it (with the canvas's click sound). `graphic` (the check mark) is
// enabled only while on.
class Toggle : public Selectable {
 public:
  bool isOn = false;
  Ref<Graphic> graphic;
  SceneEvent onValueChanged;  // listeners read `isOn`

  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void onPointerClick(const PointerEventData&) override;
  void onActive() override { refreshVisuals(); }

 private:
  void refreshVisuals();
};

}  // namespace engine::ui
