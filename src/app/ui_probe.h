#pragma once
// What the play-script runner asks of the UI and the camera: tap a control as a finger would,
// read a label, find where an object is on screen.
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

enum class TouchPhase { Tap, Press, Release };
// False with `why` set when the control is inactive, not interactable or not a control.
bool touchControl(engine::GameObject& control, TouchPhase phase, std::string& why);
bool isInteractable(const engine::GameObject& control);
std::optional<std::string> textOf(const engine::GameObject& object);
// The object's point on screen: its rectangle's centre for UI, the main camera's projection
// for world objects.
std::optional<engine::Vec2> screenPointOf(engine::Engine& engine, engine::GameObject& object);

}  // namespace app
