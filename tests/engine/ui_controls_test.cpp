// The on-screen controls a player drives with a finger: the stick, the look pad and the
// gamepad-like button, fed through the UI event system as a finger's events.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/touch_pad.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using ui::Joystick;
using ui::TouchButton;
using ui::TouchPad;
using Type = PointerEvent::Type;

// A 1920x1080 canvas shown on a 1280x720 screen (two thirds of a canvas unit per pixel): the
// pad over everything, a stick of range 100 centred at canvas (300, 300) from the bottom left,
// and a button at canvas (1600, 300).
constexpr const char* kControls = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}],
   "children": [
    {"name": "Controls", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "CanvasGroup"}],
     "children": [
      {"name": "Pad", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "color": "#00000000"}, {"type": "TouchPad"}]},
      {"name": "Stick", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [300, 300], "sizeDelta": [300, 300]},
         {"type": "Image"}, {"type": "Joystick", "range": 100, "handle": "HUD/Controls/Stick/Knob"}],
       "children": [{"name": "Knob", "components": [
         {"type": "RectTransform", "sizeDelta": [100, 100]},
         {"type": "Image", "raycastTarget": false}]}]},
      {"name": "Jump", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [1600, 300], "sizeDelta": [200, 200]},
         {"type": "Image"}, {"type": "TouchButton"}]}]}]}]})";

struct Controls {
  TempScenes scenes;
  std::unique_ptr<TestEngine> t;
  Controls() {
    scenes.write("Hud", kControls);
    t = std::make_unique<TestEngine>(scenes.folder);
    (*t)->input().screenSize = {1280, 720};
    EXPECT_TRUE((*t)->loadSceneNow("Hud"));
    t->frame();
  }
  template <class T>
  T& at(const char* path) {
    return *(*t)->findByPath(path)->getComponent<T>();
  }
  // Screen pixels of a canvas point given from the bottom left.
  static Vec2 screen(Vec2 canvas) { return Vec2(canvas.x, 1080 - canvas.y) * (2.0f / 3.0f); }
  void send(Type type, Vec2 canvas, int pointer = 0) {
    (*t)->input().queue(PointerEvent{type, screen(canvas), pointer});
  }
  void pointer(Type type, Vec2 canvas, int id = 0) {
    send(type, canvas, id);
    t->frame();
  }
};

TEST(UiJoystick, FollowsTheFingerWithinItsRangeAndRestsWhenLetGo) {
  Controls ui;
  Joystick& stick = ui.at<Joystick>("HUD/Controls/Stick");
  auto& knob = ui.at<ui::RectTransform>("HUD/Controls/Stick/Knob");
  ui.pointer(Type::Down, {300, 300});
  EXPECT_TRUE(stick.isHeld());
  EXPECT_EQ(stick.value(), Vec2(0.0f));
  ui.pointer(Type::Drag, {300, 350});  // half way up: y is up, as on a gamepad
  EXPECT_NEAR(stick.value().x, 0.0f, 1e-3f);
  EXPECT_NEAR(stick.value().y, 0.5f, 0.02f);
  EXPECT_NEAR(knob.anchoredPosition.y, 50.0f, 2.0f);
  ui.pointer(Type::Drag, {600, 300});  // far to the right: held at the rim
  EXPECT_NEAR(stick.value().x, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::length(stick.value()), 1.0f, 1e-3f);
  EXPECT_NEAR(knob.anchoredPosition.x, 100.0f, 1e-2f);
  ui.pointer(Type::Drag, {305, 300});  // inside the dead zone
  EXPECT_EQ(stick.value(), Vec2(0.0f));
  ui.pointer(Type::Drag, {300, 200});
  EXPECT_NEAR(stick.value().y, -1.0f, 0.02f);
  ui.pointer(Type::Up, {300, 200});
  EXPECT_FALSE(stick.isHeld());
  EXPECT_EQ(stick.value(), Vec2(0.0f));
  EXPECT_EQ(knob.anchoredPosition, Vec2(0.0f));
}

TEST(UiJoystick, ALockedOrHiddenStickReadsRest) {
  Controls ui;
  Joystick& stick = ui.at<Joystick>("HUD/Controls/Stick");
  ui.pointer(Type::Down, {300, 300});
  ui.pointer(Type::Drag, {300, 400});
  ASSERT_NEAR(stick.value().y, 1.0f, 0.02f);
  stick.gameObject().setActive(false);  // the HUD hides it under the finger
  EXPECT_EQ(stick.value(), Vec2(0.0f));
  stick.gameObject().setActive(true);
  ui.pointer(Type::Up, {300, 400});

  ui.at<ui::CanvasGroup>("HUD/Controls").interactable = false;
  ui.pointer(Type::Down, {300, 300});
  ui.pointer(Type::Drag, {300, 400});
  EXPECT_FALSE(stick.isHeld());
  EXPECT_EQ(stick.value(), Vec2(0.0f));
}

TEST(UiTouchPad, HandsOverTheDragInCanvasUnitsOnce) {
  Controls ui;
  TouchPad& pad = ui.at<TouchPad>("HUD/Controls/Pad");
  ui.pointer(Type::Down, {960, 540});
  ui.pointer(Type::Drag, {990, 540});  // past the drag threshold
  pad.takeDelta();
  ui.send(Type::Drag, {1050, 560});  // two moves within one frame add up
  ui.send(Type::Drag, {1110, 500});
  ui.t->frame();
  const Vec2 delta = pad.takeDelta();
  EXPECT_NEAR(delta.x, 120.0f, 0.5f);
  EXPECT_NEAR(delta.y, -40.0f, 0.5f);  // y up
  EXPECT_EQ(pad.takeDelta(), Vec2(0.0f));
  // The stick's finger goes to the stick, not to the pad beneath it.
  ui.pointer(Type::Down, {300, 300}, 1);
  ui.pointer(Type::Drag, {300, 400}, 1);
  EXPECT_EQ(pad.takeDelta(), Vec2(0.0f));
  EXPECT_TRUE(ui.at<Joystick>("HUD/Controls/Stick").isHeld());
}

TEST(UiTouchButton, CountsEveryPressAndIsHeldWhileTheFingerStays) {
  Controls ui;
  TouchButton& jump = ui.at<TouchButton>("HUD/Controls/Jump");
  ui.send(Type::Down, {1600, 300});  // a tap within one frame
  ui.send(Type::Up, {1600, 300});
  ui.t->frame();
  EXPECT_EQ(jump.presses(), 1);
  EXPECT_FALSE(jump.isHeld());
  ui.pointer(Type::Down, {1600, 300});
  EXPECT_TRUE(jump.isHeld());
  EXPECT_EQ(jump.presses(), 2);
  ui.pointer(Type::Up, {1600, 300});
  EXPECT_FALSE(jump.isHeld());
  jump.interactable = false;
  ui.pointer(Type::Down, {1600, 300});
  EXPECT_FALSE(jump.isHeld());
  EXPECT_EQ(jump.presses(), 2);
}

}  // namespace
}  // namespace engine::testing
