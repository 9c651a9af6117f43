/*
 * Lets the back and pause actions click UI controls. Shortcuts register with the event system
 * while active; runKeyShortcuts() then gathers, for each pressed action, the ones a finger could
 * reach, and clicks the control drawn on top.
 */
#include "engine/ui/key_shortcut.h"

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/input/key_names.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

namespace {

// Handled in this order, so a back click takes effect before pause looks for its control.
constexpr ShortcutAction kActions[] = {ShortcutAction::Back, ShortcutAction::Pause};

// Every object under a canvas, numbered back to front as the renderer draws them.
std::unordered_map<const GameObject*, int> drawPositions(Engine& engine) {
  std::unordered_map<const GameObject*, int> out;
  int next = 0;
  std::function<void(const GameObject&)> walk = [&](const GameObject& object) {
    // A parent is numbered before its children, so a higher number means drawn later.
    out[&object] = next++;
    for (const Transform* child : object.transform().children()) walk(child->gameObject());
  };
  for (Canvas* canvas : canvasesInDrawOrder(engine)) walk(canvas->gameObject());
  return out;
}

}  // namespace

const char* actionName(ShortcutAction action) {
  switch (action) {
    case ShortcutAction::Back:
      return action::kBack;
    case ShortcutAction::Pause:
      return action::kPause;
  }
  // Reached only by a value outside the enum.
  return "";
}

GameObject* KeyShortcut::control() const { return controlFor(gameObject()); }

bool KeyShortcut::isAvailable() const {
  const EventSystem* events = engine().findSystem<EventSystem>();
  return isActiveAndEnabled() && !isDestroyQueued() && events && events->reachable(gameObject());
}

void KeyShortcut::onActive() { engine().system<EventSystem>().addShortcut(*this); }

void KeyShortcut::onInactive() {
  // Looks the system up without creating one just to remove an entry from it.
  if (EventSystem* events = engine().findSystem<EventSystem>()) events->removeShortcut(*this);
}

void runKeyShortcuts(EventSystem& events) {
  Input& input = events.engine().input();
  for (ShortcutAction action : kActions) {
    if (!input.keyPressed(actionName(action))) continue;
    // The live list each time: the click for the action before may have opened or closed a
    // popup.
    std::vector<KeyShortcut*> candidates;
    for (KeyShortcut* shortcut : events.shortcuts())
      if (shortcut->action == action && shortcut->isAvailable()) candidates.push_back(shortcut);
    if (candidates.empty()) continue;
    const auto positions = drawPositions(events.engine());
    GameObject* top = nullptr;
    // Positions start at 0, so -1 lets the first control found win.
    int topPosition = -1;
    for (KeyShortcut* shortcut : candidates) {
      GameObject* control = shortcut->control();
      auto it = positions.find(control);
      // A control outside the drawn canvases has no position and is passed over.
      if (it != positions.end() && it->second > topPosition) {
        top = control;
        topPosition = it->second;
      }
    }
    // One press clicks at most one control per action, however many shortcuts share it.
    if (top) click(*top);
  }
}

}  // namespace engine::ui
