#pragma once
// The player's input made up as window events: mouse buttons and motion, keys, gamepad sticks
// and buttons, pushed into the window's event queue. Scripts use them so a scripted tap takes
// exactly the path a click does: the desktop's event mapping, the UI hit test, the handlers.
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace render {

class Window;

enum class MouseAction { Down, Move, Up };
// At drawable pixels (what the renderer and the UI use), turned into window units.
void pushMouse(Window& window, MouseAction action, engine::Vec2 drawablePixels);
// A key by its window name ("Escape", "W", "Left Shift"; "Esc" and "Shift" as short forms) or a
// gamepad button ("Gamepad A", "Gamepad B", "Gamepad Start", "Gamepad Left Shoulder").
// False when the window knows no such key.
bool pushKey(Window& window, const std::string& keyName, bool down);
// Both axes of a gamepad stick, -1..1 with y up.
void pushStick(Window& window, engine::Input::Stick stick, engine::Vec2 value);

}  // namespace render
