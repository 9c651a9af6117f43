#pragma once
// Where a finger touches an object, and why it cannot: the checks a script makes before it
// sends the player's pointer, so a scripted tap fails where a player's would do nothing.
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app::script {

// The screen point a finger touches `object` at: a UI object's rectangle centre, a world
// object's projection through the main camera (through an invisible swipe catcher, if one
// hands touches on to the world). False with `why` naming what is in the way:
// inactive, not interactable (`needsControl`), outside the screen, inside a group that is
// fully transparent or blocks no pointer, covered by another control or panel.
bool touchPoint(engine::Engine& engine, engine::GameObject& object, bool needsControl,
                engine::Vec2& point, std::string& why);

bool isInteractable(const engine::GameObject& control);
std::optional<std::string> textOf(const engine::GameObject& object);

}  // namespace app::script
