/*
 * Turns pointer events into button clicks, slider values and toggle states, acting only while the
 * control is interactable. Button compares its state with the last look it drew and tints its
 * graphics when that changes. Slider maps the pointer to a fraction of its track, then to a
 * clamped value, then to anchors. The slider and toggle setters store, redraw and then notify; the
 * WithoutNotify variants stop before the event.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupState(gameObject()).interactable;
}

// ---------------------------------------------------------------- Button

Graphic* Button::graphic() const {
  if (Graphic* target = targetGraphic.get()) return target;
  return gameObject().getComponent<Graphic>();
}

void Button::refreshLook() {
  // Disabled wins over pressed, so a button switched off under a finger looks disabled at once.
  const Look now = !isInteractable() ? Look::Disabled : pressed_ ? Look::Pressed : Look::Normal;
  // This runs every late frame, so the tree is walked only when the look changes. Unset matches no
  // computed look, which makes the first call tint.
  if (now == look_) return;
  look_ = now;
  tintAll(now == Look::Disabled  ? disabledColor
          : now == Look::Pressed ? pressedColor
                                 : normalColor);
}

void Button::tintAll(const Color& tint) {
  if (Graphic* target = graphic()) target->tint = tint;
  // The icon and the label go with the box; a control inside keeps its own looks.
  std::vector<Transform*> open(transform().children().begin(), transform().children().end());
  while (!open.empty()) {
    Transform* at = open.back();
    open.pop_back();
    // Skipping here also leaves out everything below that control, since its children are never
    // pushed.
    if (at->gameObject().getComponent<Selectable>()) continue;
    for (Graphic* g : at->gameObject().getComponents<Graphic>()) g->tint = tint;
    open.insert(open.end(), at->children().begin(), at->children().end());
  }
}

AudioClip* Button::sound() const {
  if (handlerPlaysSound) return nullptr;
  if (clickSound) return clickSound;
  const Canvas* canvas = rootCanvas(gameObject());
  return canvas ? canvas->clickSound : nullptr;
}

void Button::onPointerDown(const PointerEventData&) {
  pressed_ = isInteractable();
  refreshLook();
}

void Button::onPointerUp(const PointerEventData&) {
  pressed_ = false;
  refreshLook();
}

void Button::onPointerClick(const PointerEventData&) {
  // Checked again because the button may have been disabled since the pointer went down.
  if (!isInteractable()) return;
  // Even the button's own sound is played through the root canvas; without one the click is silent
  // but onClick still fires.
  if (AudioClip* click = sound())
    if (Canvas* canvas = rootCanvas(gameObject())) canvas->playSound(*click);
  onClick.invoke();
}

void Button::onInactive() {
  pressed_ = false;
  refreshLook();
}

// ---------------------------------------------------------------- Slider

float Slider::clampValue(float candidate) const {
  // The limits may be given in either order, but std::clamp needs low <= high.
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  // NaN would pass through std::clamp unchanged and stay in the value.
  if (std::isnan(candidate)) candidate = low;
  float clamped = std::clamp(candidate, low, high);
  // Rounding can leave the range: between 1.2 and 3.7, 3.7 rounds to 4 and is brought back to 3. A
  // range without a whole number, such as 0.2 to 0.8, keeps the fraction.
  if (wholeNumbers && std::ceil(low) <= std::floor(high))
    clamped = std::clamp(std::round(clamped), std::ceil(low), std::floor(high));
  return clamped;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float normalized) {
  setValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::setValueWithoutNotify(float newValue) {
  value = clampValue(newValue);
  refreshVisuals();
}

void Slider::setValue(float newValue) {
  const float before = value;
  setValueWithoutNotify(newValue);
  // The comparison uses the clamped value, so pushing a slider beyond the limit it already sits at
  // fires no event.
  if (value != before) onValueChanged.invoke();
}

// Brings a starting value into range and draws it without telling listeners.
void Slider::onCreated() { setValueWithoutNotify(value); }

void Slider::onPointerDown(const PointerEventData& event) {
  if (isInteractable()) setFromPointer(event.position);
}

void Slider::onDrag(const PointerEventData& event) {
  if (isInteractable()) setFromPointer(event.position);
}

void Slider::setFromPointer(Vec2 point) {
  const Rect track = screenRect(gameObject());
  float along = 0;
  switch (direction) {
    case SliderDirection::RightToLeft:
      along = track.w > 0 ? (track.x + track.w - point.x) / track.w : 0;
      break;
    case SliderDirection::BottomToTop:
      // Screen y grows downwards, so the distance is taken from the bottom edge: a track at y 100
      // with height 200 and a point at 250 gives (300 - 250) / 200 = 0.25.
      along = track.h > 0 ? (track.y + track.h - point.y) / track.h : 0;
      break;
    case SliderDirection::TopToBottom:
      along = track.h > 0 ? (point.y - track.y) / track.h : 0;
      break;
    case SliderDirection::LeftToRight:
    default:
      along = track.w > 0 ? (point.x - track.x) / track.w : 0;
      break;
  }
  setNormalizedValue(along);
}

void Slider::refreshVisuals() {
  const float n = normalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin = Vec2(0.0f);
    fill->anchorMax = Vec2(1.0f);
    // The fill grows from the end where the value starts: at n = 0.25 it spans 0 to 0.25, or 0.75
    // to 1 when reversed.
    if (reversed)
      fill->anchorMin[axis] = 1.0f - n;
    else
      fill->anchorMax[axis] = n;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin = Vec2(0.0f);
    handle->anchorMax = Vec2(1.0f);
    // Equal anchors on the sliding axis pin the handle to one point, while the other axis stays
    // stretched across the track.
    const float at = reversed ? 1.0f - n : n;
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
}

// ---------------------------------------------------------------- Toggle

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  refreshVisuals();
}

void Toggle::setIsOn(bool on) {
  // Setting the current state again neither redraws nor notifies.
  if (on == isOn) return;
  setIsOnWithoutNotify(on);
  onValueChanged.invoke();
}

void Toggle::onPointerClick(const PointerEventData&) {
  if (!isInteractable()) return;
  if (Canvas* canvas = rootCanvas(gameObject()))
    if (canvas->clickSound) canvas->playSound(*canvas->clickSound);
  setIsOn(!isOn);
}

void Toggle::refreshVisuals() {
  if (Graphic* mark = graphic.get()) mark->setEnabled(isOn);
}

}  // namespace engine::ui
