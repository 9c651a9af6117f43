/*
 * Finds the screen point for touching an object, or a sentence saying why a touch there would not
 * reach it. touchPoint turns inactive objects away, then splits by kind: an object with a
 * RectTransform is judged by the event system's reach result, and another one is projected through
 * the main camera and checked for UI lying over it. The reasons name objects by quoted path, so
 * they can go to a script's author as they are. Two small queries on controls and their text
 * complete the set.
 */
#include "app/script/touch_target.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/view/camera.h"

namespace app::script {

namespace {

std::string quoted(const engine::GameObject& object) { return "\"" + object.path() + "\""; }

std::string pixels(engine::Vec2 point) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", point.x, point.y);
  return text;
}

// The far edges are outside: on a screen 800 wide, x = 799.5 is in and x = 800 is out.
bool insideScreen(engine::Vec2 point, engine::Vec2 screen) {
  return point.x >= 0 && point.y >= 0 && point.x < screen.x && point.y < screen.y;
}

std::string screenText(engine::Vec2 screen) {
  return std::to_string(static_cast<int>(screen.x)) + "x" +
         std::to_string(static_cast<int>(screen.y));
}

// Turns the event system's verdict into a sentence. `point` is written before the verdict is
// looked at, so it changes on failure too; go by the return value.
bool uiTouchPoint(engine::Engine& engine, engine::GameObject& object, bool needsControl,
                  engine::Vec2& point, std::string& why) {
  using Result = engine::ui::Reach::Result;
  const engine::ui::Reach reach = engine.system<engine::ui::EventSystem>().reach(object);
  point = reach.point;
  const engine::Vec2 screen = engine.input().screenSize;
  // Not every verdict has a blocker, so the name is made only when there is one and stays empty
  // otherwise.
  const std::string blocker = reach.blocker ? quoted(*reach.blocker) : std::string();
  switch (reach.result) {
    case Result::Reachable:
      return true;
    case Result::Inactive:
      why = quoted(object) + " is inactive";
      return false;
    case Result::NoControl:
      // Swipes may start anywhere a finger can land; taps need something that takes them.
      if (!needsControl) return true;
      why = quoted(object) + " takes no touch: no control or pointer handler on it or above it";
      return false;
    case Result::NotInteractable:
      why = quoted(*reach.control) + " is not interactable";
      return false;
    case Result::OffScreen:
      why = quoted(object) + " is off screen: its centre " + pixels(point) + " is outside the " +
            screenText(screen) + " window";
      return false;
    case Result::FadedGroup:
      why = quoted(object) + " is inside the canvas group " + blocker +
            ", which is fully transparent";
      return false;
    case Result::NonBlockingGroup:
      why = quoted(object) + " is inside the canvas group " + blocker + ", which blocks no pointer";
      return false;
    case Result::NothingThere:
      why = "nothing takes the pointer at " + quoted(object) + "'s centre " + pixels(point) +
            " (no active graphic there is a raycast target)";
      return false;
    case Result::Covered: {
      // The graphic that was hit may be just a piece of a control, such as the label on a button.
      // The message then names both, so the author can recognise what is in the way.
      engine::GameObject* part = engine::ui::controlFor(*reach.blocker);
      why = quoted(object) + " is covered at " + pixels(point) + " by " + blocker +
            (part && part != reach.blocker ? " (part of " + quoted(*part) + ")" : "");
      return false;
    }
  }
  return false;
}

// A touch surface that hands the finger to the world (an invisible graphic whose pointer
// handler is no button, like a game's full-screen swipe catcher, or a control that yields to
// the world, like the look pad) is where a finger on a world object lands; anything else there
// covers the object.
bool handsTouchToTheWorld(engine::ui::Graphic& hit) {
  if (engine::ui::yieldsToWorld(hit.gameObject())) return true;
  // A graphic drawn with more than 1% alpha is something the player sees, so it covers the world
  // whatever handles its touches.
  if (engine::ui::displayColor(hit).a > 0.01f) return false;
  // An invisible graphic passes the finger on only if something handles its pointer and that
  // something is no Selectable. With no handler at all it just blocks.
  engine::GameObject* control = engine::ui::controlFor(hit.gameObject());
  return control && !control->getComponent<engine::ui::Selectable>();
}

bool worldTouchPoint(engine::Engine& engine, engine::GameObject& object, engine::Vec2& point,
                     std::string& why) {
  const engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) {
    why = "no camera shows " + quoted(object);
    return false;
  }
  const engine::Vec3 projected = camera->worldToScreenPoint(object.transform().position());
  point = {projected.x, projected.y};
  const engine::Vec2 screen = engine.input().screenSize;
  // Depth is tested before the screen bounds, because a point behind the camera can still project
  // to coordinates inside the window.
  if (projected.z <= 0) {
    why = quoted(object) + " is behind the camera";
    return false;
  }
  if (!insideScreen(point, screen)) {
    why = quoted(object) + " is off screen: it shows at " + pixels(point) + ", outside the " +
          screenText(screen) + " window";
    return false;
  }
  // No UI at the point means nothing covers the object. World objects standing in front of it are
  // not looked at here.
  if (engine::ui::Graphic* hit = engine.system<engine::ui::EventSystem>().raycast(point);
      hit && !handsTouchToTheWorld(*hit)) {
    why = quoted(object) + " is covered at " + pixels(point) + " by the UI " +
          quoted(hit->gameObject());
    return false;
  }
  return true;
}

}  // namespace

bool touchPoint(engine::Engine& engine, engine::GameObject& object, bool needsControl,
                engine::Vec2& point, std::string& why) {
  if (!object.activeInHierarchy()) {
    why = quoted(object) + " is inactive";
    return false;
  }
  // The RectTransform decides which check applies. `needsControl` matters only to the UI one; a
  // world object needs no control to be touched.
  if (object.getComponent<engine::ui::RectTransform>())
    return uiTouchPoint(engine, object, needsControl, point, why);
  return worldTouchPoint(engine, object, point, why);
}

bool isInteractable(const engine::GameObject& control) {
  return engine::ui::isInteractable(control);
}

// The object's own text wins, then the first direct child that has one; deeper descendants are not
// searched. No text component gives nullopt, which differs from a text that is empty.
std::optional<std::string> textOf(const engine::GameObject& object) {
  if (auto* text = object.getComponent<engine::ui::Text>()) return text->text;
  // A button's label sits on a child.
  for (engine::Transform* child : object.transform().children())
    if (auto* text = child->gameObject().getComponent<engine::ui::Text>()) return text->text;
  return std::nullopt;
}

}  // namespace app::script
