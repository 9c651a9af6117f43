#pragma once
// The keys and gamepad buttons the game listens to, by the names the window reports them with
// ("Escape", "Left", "W", "Space", "Left Shift"...), and the game action each one drives. The
// desktop window and the play scripts both go through this table, so a script's `key down W`
// is exactly what a player's W does.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Action names the game reads from Input: "left", "right", "up", "down" (arrows and WASD),
// "jump" (Space, gamepad A), "run" (Shift, gamepad left shoulder), "back" (Escape, gamepad B),
// "pause" (gamepad Start).
namespace action {
inline constexpr const char* kLeft = "left";
inline constexpr const char* kRight = "right";
inline constexpr const char* kUp = "up";
inline constexpr const char* kDown = "down";
inline constexpr const char* kJump = "jump";
inline constexpr const char* kRun = "run";
inline constexpr const char* kBack = "back";
inline constexpr const char* kPause = "pause";
}  // namespace action

// The action a key or button drives, empty when the game does not use it. Case-insensitive;
// "Esc" and "Shift" are accepted as short forms, gamepad buttons are "Gamepad A", "Gamepad B",
// "Gamepad Start", "Gamepad Left Shoulder".
std::string actionForKey(std::string_view keyName);
// The names `actionForKey` knows, for usage messages.
const std::vector<std::string>& knownKeyNames();

}  // namespace engine
