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

bool insideScreen(engine::Vec2 point, engine::Vec2 screen) {
  return point.x >= 0 && point.y >= 0 && point.x < screen.x && point.y < screen.y;
}

std::string screenText(engine::Vec2 screen) {
  return std::to_string(static_cast<int>(screen.x)) + "x" +
         std::to_string(static_cast<int>(screen.y));
}

bool isInside(const engine::GameObject& inner, const engine::GameObject& outer) {
  for (const engine::Transform* t = &inner.transform(); t; t = t->parent())
    if (&t->gameObject() == &outer) return true;
  return false;
}

// The canvas group above `object` that stops the pointer, and how; null when none does.
const engine::GameObject* blockingGroup(const engine::GameObject& object, bool& transparent) {
  float alpha = 1.0f;
  const engine::GameObject* fadedBy = nullptr;
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    const engine::GameObject& at = t->gameObject();
    const auto* group = at.getComponent<engine::ui::CanvasGroup>();
    if (!group || !group->isActiveAndEnabled()) continue;
    if (!group->blocksRaycasts) {
      transparent = false;
      return &at;
    }
    alpha *= group->alpha;
    if (alpha <= 0.0f && !fadedBy) fadedBy = &at;
    if (group->ignoreParentGroups) break;
  }
  transparent = true;
  return fadedBy;
}

bool uiTouchPoint(engine::Engine& engine, engine::GameObject& object, engine::Vec2& point,
                  std::string& why) {
  point = engine::ui::screenRect(object).center();
  const engine::Vec2 screen = engine.input().screenSize;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !insideScreen(point, screen)) {
    why = quoted(object) + " is off screen: its centre " + pixels(point) + " is outside the " +
          screenText(screen) + " window";
    return false;
  }
  bool transparent = false;
  if (const engine::GameObject* group = blockingGroup(object, transparent)) {
    why = quoted(object) + " is inside the canvas group " + quoted(*group) +
          (transparent ? ", which is fully transparent" : ", which blocks no pointer");
    return false;
  }
  auto& events = engine.system<engine::ui::EventSystem>();
  engine::ui::Graphic* hit = events.raycast(point);
  if (!hit) {
    why = "nothing takes the pointer at " + quoted(object) + "'s centre " + pixels(point) +
          " (no active graphic there is a raycast target)";
    return false;
  }
  engine::GameObject& hitObject = hit->gameObject();
  engine::GameObject* pressed = engine::ui::pointerTargetFor(&hitObject);
  engine::GameObject* wanted = engine::ui::pointerTargetFor(&object);
  const bool reaches = isInside(hitObject, object) || (wanted && pressed == wanted);
  if (!reaches) {
    why = quoted(object) + " is covered at " + pixels(point) + " by " + quoted(hitObject) +
          (pressed && pressed != &hitObject ? " (part of " + quoted(*pressed) + ")" : "");
    return false;
  }
  return true;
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
  if (projected.z <= 0) {
    why = quoted(object) + " is behind the camera";
    return false;
  }
  if (!insideScreen(point, screen)) {
    why = quoted(object) + " is off screen: it shows at " + pixels(point) + ", outside the " +
          screenText(screen) + " window";
    return false;
  }
  if (engine::ui::Graphic* hit = engine.system<engine::ui::EventSystem>().raycast(point)) {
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
  const bool isUi = object.getComponent<engine::ui::RectTransform>() != nullptr;
  if (needsControl && isUi) {
    engine::GameObject* control = engine::ui::pointerTargetFor(&object);
    if (!control) {
      why = quoted(object) + " takes no touch: no control or pointer handler on it or above it";
      return false;
    }
    const bool selectable = control && control->getComponent<engine::ui::Selectable>();
    if (selectable && !engine::ui::isInteractable(*control)) {
      why = quoted(*control) + " is not interactable";
      return false;
    }
    if (!selectable && !engine::ui::groupState(object).interactable) {
      why = quoted(object) + " is inside a canvas group that is not interactable";
      return false;
    }
  }
  return isUi ? uiTouchPoint(engine, object, point, why)
              : worldTouchPoint(engine, object, point, why);
}

bool isInteractable(const engine::GameObject& control) {
  return engine::ui::isInteractable(control);
}

std::optional<std::string> textOf(const engine::GameObject& object) {
  if (auto* text = object.getComponent<engine::ui::Text>()) return text->text;
  // A button's label sits on a child.
  for (engine::Transform* child : object.transform().children())
    if (auto* text = child->gameObject().getComponent<engine::ui::Text>()) return text->text;
  return std::nullopt;
}

}  // namespace app::script
