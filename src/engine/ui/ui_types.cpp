// Registers the UI widgets and the tween component so scene data can use them.
#include "engine/audio/audio_clip.h"
#include "engine/registry/type_builder.h"
#include "engine/store/save_notice.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/joystick.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/physics_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/touch_pad.h"

namespace engine {

namespace {

// The strings are the names scene data uses, so changing one breaks data written with it, while a
// C++ member can be renamed freely as long as its pointer here follows. A field binds a name to a
// member, and an op binds one to a method. Base types are registered ahead of the types that name
// them as base.
void registerUiWidgets(Registry& registry) {
  using namespace ui;
  // A value added to TextAlignment has no name for scene data until it gets a pair here.
  registry.enumeration<TextAlignment>("TextAlignment",
                                      {{"UpperLeft", TextAlignment::UpperLeft},
                                       {"UpperCenter", TextAlignment::UpperCenter},
                                       {"UpperRight", TextAlignment::UpperRight},
                                       {"MiddleLeft", TextAlignment::MiddleLeft},
                                       {"MiddleCenter", TextAlignment::MiddleCenter},
                                       {"MiddleRight", TextAlignment::MiddleRight},
                                       {"LowerLeft", TextAlignment::LowerLeft},
                                       {"LowerCenter", TextAlignment::LowerCenter},
                                       {"LowerRight", TextAlignment::LowerRight}});
  // The direction names the way the value grows: RightToLeft puts minValue at the right edge of
  // the track, as Slider::setFromPointer and refreshVisuals both assume. A new direction needs a
  // case in both.
  registry.enumeration<SliderDirection>("SliderDirection",
                                        {{"LeftToRight", SliderDirection::LeftToRight},
                                         {"RightToLeft", SliderDirection::RightToLeft},
                                         {"BottomToTop", SliderDirection::BottomToTop},
                                         {"TopToBottom", SliderDirection::TopToBottom}});

  registry.enumeration<ScreenMatchMode>(
      "ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                          {"Expand", ScreenMatchMode::Expand}});

  // These names are lower case, unlike the other enumeration names spelled out in this file.
  registry.enumeration<ShortcutAction>(
      "ShortcutAction", {{"back", ShortcutAction::Back}, {"pause", ShortcutAction::Pause}});

  registry.asset<Sprite>("Sprite")
      .field("texture", &Sprite::texture)
      .field("border", &Sprite::border);

  // Filling the parent from data takes sizeDelta 0, 0 as well as anchors 0 and 1: the member's
  // default of 100 would make the box 100 units larger than its parent each way.
  registry.component<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
  // The clickSound here serves every Toggle below the canvas and each Button that has no sound of
  // its own. Both look it up on the top-most canvas, so one set on a nested canvas is not used by
  // them.
  registry.component<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("screenMatchMode", &Canvas::screenMatchMode)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("clickSound", &Canvas::clickSound);
  // Turning off interactable here blocks the controls below through the group check in
  // Selectable::isInteractable, without touching their own flags.
  registry.component<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .op("SetAlpha", &CanvasGroup::setAlpha);

  // The colour set in data survives a button's state changes, because Button writes to the
  // separate tint member, which is not registered.
  registry.component<Graphic>("Graphic")
      .field("color", &Graphic::color)
      .field("raycastTarget", &Graphic::raycastTarget);
  // The base call brings in Graphic's fields, so they are not listed again for Image and Text.
  registry.component<Image>("Image")
      .base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("cornerRadius", &Image::cornerRadius)
      .field("icon", &Image::icon)
      .field("fillAmount", &Image::fillAmount)
      .field("preserveAspect", &Image::preserveAspect)
      .op("SetFillAmount", &Image::setFillAmount);
  registry.component<Text>("Text")
      .base<Graphic>()
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .op("SetText", &Text::setText);
  registry.component<SaveNotice>("SaveNotice")
      .field("panel", &SaveNotice::panel)
      .field("label", &SaveNotice::label)
      .field("seconds", &SaveNotice::seconds);

  // Selectable's constructor is protected, so this entry serves as the shared base of the controls
  // below. SetInteractable only stores the flag; a Button shows the change at its next late frame.
  registry.component<Selectable>("Selectable")
      .field("interactable", &Selectable::interactable)
      .op("SetInteractable", &Selectable::setInteractable);
  // The pressed state and the last look are left out: they belong to the running game, and a
  // button starts unpressed and untinted.
  registry.component<Button>("Button")
      .base<Selectable>()
      .field("onClick", &Button::onClick)
      .field("targetGraphic", &Button::targetGraphic)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("clickSound", &Button::clickSound)
      .field("handlerPlaysSound", &Button::handlerPlaysSound);
  // The value field is plain storage, while SetValue goes through the setter, which clamps and
  // notifies. A value of 5 stored for a range of 0 to 1 becomes 1 in onCreated, with no event.
  registry.component<Slider>("Slider")
      .base<Selectable>()
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("value", &Slider::value)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .op("SetValue", &Slider::setValue);
  // As with the slider, the isOn field stores the state silently and SetIsOn notifies on a change.
  // The check mark catches up with the stored state when the toggle becomes active.
  registry.component<Toggle>("Toggle")
      .base<Selectable>()
      .field("isOn", &Toggle::isOn)
      .field("graphic", &Toggle::graphic)
      .field("onValueChanged", &Toggle::onValueChanged)
      .op("SetIsOn", &Toggle::setIsOn);
  registry.component<KeyShortcut>("KeyShortcut").field("action", &KeyShortcut::action);
  // No fields of its own: the press count is runtime state that starts at 0.
  registry.component<TouchButton>("TouchButton").base<Button>();
  registry.component<Joystick>("Joystick")
      .base<Selectable>()
      .field("range", &Joystick::range)
      .field("deadZone", &Joystick::deadZone)
      .field("handle", &Joystick::handle);
  // The held flag and the collected movement are runtime state too, so the base fields are all
  // that data can set.
  registry.component<TouchPad>("TouchPad").base<Selectable>();
  // The mask is a signed integer with one bit per layer. The default clears bit 2: ~(1 << 2) is
  // ~4, which is written as -5 in data.
  registry.component<PhysicsRaycaster>("PhysicsRaycaster")
      .field("eventMask", &PhysicsRaycaster::eventMask)
      .field("maxDistance", &PhysicsRaycaster::maxDistance, 0.0f, 100000.0f);
}

// Ease and TweenType take their name tables from the tween code, so a new name for either is added
// there. The LoopType names are spelled out here and must be extended by hand.
void registerTweenTypes(Registry& registry) {
  using namespace tween;
  registry.enumeration<Ease>("Ease", easeNames());
  registry.enumeration<LoopType>("LoopType",
                                 {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
  registry.enumeration<TweenType>("TweenType", tweenTypeNames());
  // The ops give data a named way to drive a tween, next to the fields that describe it. "Restart"
  // here names a method and is separate from the LoopType value of the same name.
  registry.component<TweenAnimation>("TweenAnimation")
      .field("id", &TweenAnimation::id)
      .field("tweenType", &TweenAnimation::tweenType)
      .field("target", &TweenAnimation::target)
      .field("from", &TweenAnimation::from)
      .field("to", &TweenAnimation::to)
      .field("relative", &TweenAnimation::relative)
      .field("duration", &TweenAnimation::duration)
      .field("ease", &TweenAnimation::ease)
      .field("delay", &TweenAnimation::delay)
      .field("loops", &TweenAnimation::loops)
      .field("loopType", &TweenAnimation::loopType)
      .field("autoplay", &TweenAnimation::autoplay)
      .field("realTime", &TweenAnimation::realTime)
      .field("vibrato", &TweenAnimation::vibrato)
      .field("elasticity", &TweenAnimation::elasticity)
      .field("onComplete", &TweenAnimation::onComplete)
      .op("Play", &TweenAnimation::play)
      .op("Restart", &TweenAnimation::restart)
      .op("Pause", &TweenAnimation::pause)
      .op("Kill", &TweenAnimation::kill)
      .op("Complete", &TweenAnimation::complete);
}

}  // namespace

// The one function here visible outside the file; the two helpers sit in the unnamed namespace. It
// has to run before scene data that names these types is read. A new widget goes into the first
// helper and needs no change here.
void registerUiTypes(Registry& registry) {
  registerUiWidgets(registry);
  registerTweenTypes(registry);
}

}  // namespace engine
