#pragma once
// A key that works a control as a tap on it would: Esc (gamepad B) on a screen's back button or
// a popup's close button, gamepad Start on a level's pause button. Placed on the control in
// scene data, so each screen says which of its controls answers which key.
#include "engine/object/component.h"

namespace engine::ui {

// The input actions a shortcut answers (see engine/input/key_names.h).
enum class ShortcutAction { Back, Pause };
const char* actionName(ShortcutAction action);

class KeyShortcut : public Component {
 public:
  ShortcutAction action = ShortcutAction::Back;

  // The control this works: the first Selectable from this object upwards.
  GameObject* control() const;
  // Whether a tap at the control's centre would reach it now (see EventSystem::reachable).
  bool isAvailable() const;

  void onActive() override;
  void onInactive() override;
};

class EventSystem;

// For each action pressed this frame, clicks the control of the available shortcut drawn on top
// (highest canvas sorting order, then latest in draw order): Esc on an open popup closes the
// popup, not the screen behind it. One click per action and frame.
void runKeyShortcuts(EventSystem& events);

}  // namespace engine::ui
