#include "app/ui_probe.h"

#include "engine/engine.h"

namespace app {

bool touchControl(engine::GameObject& control, TouchPhase, std::string& why) {
  if (!control.activeInHierarchy()) {
    why = "\"" + control.path() + "\" is inactive";
    return false;
  }
  why = "\"" + control.path() + "\" is not a control";
  return false;
}

bool isInteractable(const engine::GameObject&) { return false; }

std::optional<std::string> textOf(const engine::GameObject&) { return std::nullopt; }

std::optional<engine::Vec2> screenPointOf(engine::Engine&, engine::GameObject&) {
  return std::nullopt;
}

}  // namespace app
