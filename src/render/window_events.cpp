/*
 * Builds SDL events by hand and puts them in SDL's queue, where the normal event loop picks them
 * up like real input. Mouse positions arrive in drawable pixels and are converted to the window
 * units SDL uses. Keys and gamepad buttons share one entry point, told apart by the prefix of the
 * name. Nothing is handled here: the effect shows only once the queue is pumped.
 */
#include "render/window_events.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "render/window.h"

namespace render {

namespace {

Uint32 windowId(Window& window) {
  return SDL_GetWindowID(static_cast<SDL_Window*>(window.sdlWindow()));
}

std::string lowered(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 are where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Scripted gamepad events come from this device id; a real pad has its own.
constexpr SDL_JoystickID kScriptPad = 0;

// Scaling by 32767 on both sides keeps the range symmetric: -1 becomes -32767, 0.5 becomes 16384,
// and anything beyond 1 is clamped first so it cannot wrap.
Sint16 axisValue(float value) {
  return static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

void pushMouse(Window& window, MouseAction action, engine::Vec2 drawablePixels) {
  // On a screen with 2 pixels per unit, drawable x 300 becomes window x 150.
  const engine::Vec2 scale = window.pixelsPerWindowUnit();
  const float sx = 1.0f / scale.x, sy = 1.0f / scale.y;
  const int x = static_cast<int>(std::lround(drawablePixels.x * sx));
  const int y = static_cast<int>(std::lround(drawablePixels.y * sy));
  SDL_Event event{};
  if (action == MouseAction::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId(window);
    // Motion is sent with the left button held, so it reads as a drag and not as hovering.
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.type = action == MouseAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId(window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = action == MouseAction::Down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

bool pushKey(Window& window, const std::string& keyName, bool down) {
  const std::string name = lowered(keyName);
  const std::string gamepad = "gamepad ";
  SDL_Event event{};
  // rfind with start 0 can match only at the beginning, so this is a prefix test.
  if (name.rfind(gamepad, 0) == 0) {
    const std::string button = name.substr(gamepad.size());
    SDL_GameControllerButton which = SDL_CONTROLLER_BUTTON_INVALID;
    if (button == "a") which = SDL_CONTROLLER_BUTTON_A;
    if (button == "b") which = SDL_CONTROLLER_BUTTON_B;
    if (button == "start") which = SDL_CONTROLLER_BUTTON_START;
    if (button == "left shoulder") which = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    // An unknown button is refused before anything is queued, as is an unknown key below.
    if (which == SDL_CONTROLLER_BUTTON_INVALID) return false;
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = kScriptPad;
    event.cbutton.button = static_cast<Uint8>(which);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
    return true;
  }
  // Only the two short forms are replaced; other names go to SDL as the caller spelled them. The
  // lowered copy is just for comparing.
  const std::string full = name == "esc" ? "Escape" : name == "shift" ? "Left Shift" : keyName;
  const SDL_Keycode code = SDL_GetKeyFromName(full.c_str());
  if (code == SDLK_UNKNOWN) return false;
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = code;
  // Filled in from the key code under the current keyboard layout, for handlers that read the
  // physical key.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
  event.key.windowID = windowId(window);
  SDL_PushEvent(&event);
  return true;
}

// SDL reports each axis by itself, so one stick position becomes two events. Controller events
// carry no window id, which is why the window goes unused.
void pushStick(Window&, engine::Input::Stick stick, engine::Vec2 value) {
  const bool move = stick == engine::Input::Stick::Move;
  const SDL_GameControllerAxis axes[2] = {
      move ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX,
      move ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY};
  // A pad's y axis grows downwards; the game's grows upwards.
  const float values[2] = {value.x, -value.y};
  for (int i = 0; i < 2; ++i) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = kScriptPad;
    event.caxis.axis = static_cast<Uint8>(axes[i]);
    event.caxis.value = axisValue(values[i]);
    SDL_PushEvent(&event);
  }
}

}  // namespace render
