/*
 * Lets a script work the UI through the engine's own event functions and read back what is
 * displayed. Touches are refused with a reason before any event is sent when the control is
 * inactive or not interactable. The queries change nothing and return an empty optional when there
 * is no label or no visible point.
 */
#include "app/ui_probe.h"

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"

namespace app {

// The checks run from the broadest cause to the narrowest, so why names the first obstacle met. On
// success why is left as it was.
bool touchControl(engine::GameObject& control, TouchPhase phase, std::string& why) {
  if (!control.activeInHierarchy()) {
    why = "\"" + control.path() + "\" is inactive";
    return false;
  }
  if (!engine::ui::isInteractable(control)) {
    why = "\"" + control.path() + "\" is not interactable";
    return false;
  }
  bool ok = false;
  switch (phase) {
    case TouchPhase::Tap:
      ok = engine::ui::click(control);
      break;
    case TouchPhase::Press:
      ok = engine::ui::press(control);
      break;
    case TouchPhase::Release:
      ok = engine::ui::release(control);
      break;
  }
  if (!ok) why = "\"" + control.path() + "\" did not take the touch";
  return ok;
}

bool isInteractable(const engine::GameObject& control) {
  return engine::ui::isInteractable(control);
}

// Looks at the object, then its direct children in order; deeper labels are not found. An empty
// label still returns a string, which differs from having no Text at all.
std::optional<std::string> textOf(const engine::GameObject& object) {
  if (auto* text = object.getComponent<engine::ui::Text>()) return text->text;
  // A button's label sits on a child.
  for (engine::Transform* child : object.transform().children())
    if (auto* text = child->gameObject().getComponent<engine::ui::Text>()) return text->text;
  return std::nullopt;
}

std::optional<engine::Vec2> screenPointOf(engine::Engine& engine, engine::GameObject& object) {
  // UI objects return here, so their centre is not tested against the screen edges as a world
  // point is.
  if (object.getComponent<engine::ui::RectTransform>())
    return engine::ui::screenRect(object).center();
  const engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) return std::nullopt;
  const engine::Vec3 point = camera->worldToScreenPoint(object.transform().position());
  const engine::Vec2 screen = engine.input().screenSize;
  // The edges count as on screen: with a width of 800, x = 800 passes and 801 does not.
  if (point.z <= 0 || point.x < 0 || point.y < 0 || point.x > screen.x || point.y > screen.y)
    return std::nullopt;  // behind the camera or off screen
  return engine::Vec2(point.x, point.y);
}

}  // namespace app
