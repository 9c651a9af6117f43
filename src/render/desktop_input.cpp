/*
 * Turns SDL events into engine input. pump() first settles full screen and the drawable size, then
 * drains the queue: it handles window, mouse and finger events itself and passes the rest to
 * handleDeviceEvent(), which covers keys and controllers. Controllers are held by joystick
 * instance id from their arrival until their removal. Stick positions, the mouse button and the
 * finger ids are remembered between events, because one event carries only a part of that state.
 */
#include "render/desktop_input.h"

#include <SDL.h>

#include <string>

#include "engine/core/display_settings.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "render/window.h"

namespace render {

namespace {

// Sticks report -32768..32767; the engine's sticks are -1..1 with y up.
float axisValue(Sint16 value) { return static_cast<float>(value) / 32767.0f; }

// The controller buttons the game uses, by their names in the key table.
struct ButtonName {
  SDL_GameControllerButton button;
  const char* name;
};
constexpr ButtonName kButtons[] = {{SDL_CONTROLLER_BUTTON_A, "Gamepad A"},
                                   {SDL_CONTROLLER_BUTTON_B, "Gamepad B"},
                                   {SDL_CONTROLLER_BUTTON_START, "Gamepad Start"},
                                   {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Gamepad Left Shoulder"}};

// Null for a button outside the table; handleDeviceEvent() then consumes the event without
// reporting a key.
const char* buttonName(Uint8 button) {
  for (const ButtonName& entry : kButtons)
    if (entry.button == button) return entry.name;
  return nullptr;
}

}  // namespace

DesktopInput::DesktopInput() {
  // Touch screens: we read fingers ourselves, so no doubled mouse events from them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The other direction as well: a mouse press must not come back as a finger, or one click would
  // queue two pointers.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    engine::logWarning(std::string("no game controllers: ") + SDL_GetError());
    return;
  }
  // Set before the loop, since openController() does nothing while this is false.
  controllersStarted_ = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

DesktopInput::~DesktopInput() {
  // Controllers are closed while their subsystem is still running.
  for (auto& [id, controller] : controllers_)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopInput::openController(int deviceIndex) {
  if (!controllersStarted_ || !SDL_IsGameController(deviceIndex)) return;
  // Controllers plugged in at start also arrive as events: open each once.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A negative id is SDL's answer for an invalid device index.
  if (id < 0 || controllers_.count(id)) return;
  if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
    controllers_[id] = controller;
}

void DesktopInput::closeController(int instanceId, engine::Input& input) {
  auto it = controllers_.find(instanceId);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
  controllers_.erase(it);
  // An unplugged controller sends no releases: nothing it held stays held.
  for (const ButtonName& entry : kButtons) input.keyEvent(entry.name, false);
  move_ = look_ = engine::Vec2(0.0f);
  input.setStick(engine::Input::Stick::Move, move_);
  input.setStick(engine::Input::Stick::Look, look_);
}

// Works from the event and the remembered sticks, without a window, so it can be called outside
// pump().
bool DesktopInput::handleDeviceEvent(engine::Input& input, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // A held key repeats in SDL; only the first event counts as a press.
      if (!event.key.repeat) input.keyEvent(SDL_GetKeyName(event.key.keysym.sym), true);
      return true;
    case SDL_KEYUP:
      input.keyEvent(SDL_GetKeyName(event.key.keysym.sym), false);
      return true;
    // SDL puts a device index in the arrival event but an instance id in the removal event, which
    // is why the two helpers take different numbers.
    case SDL_CONTROLLERDEVICEADDED:
      openController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(event.cdevice.which, input);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = buttonName(event.cbutton.button))
        input.keyEvent(name, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    // Each event carries one axis, so move_ and look_ keep the other and the engine gets whole
    // vectors. SDL's y grows downward: a left stick pulled fully down reports 32767 and becomes
    // move_.y = -1.
    case SDL_CONTROLLERAXISMOTION: {
      const float value = axisValue(event.caxis.value);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          move_.x = value;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          move_.y = -value;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          look_.x = value;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          look_.y = -value;
          break;
        // Other axes, such as the triggers, are consumed without touching the sticks.
        default:
          return true;
      }
      input.setStick(engine::Input::Stick::Move, move_);
      input.setStick(engine::Input::Stick::Look, look_);
      return true;
    }
    default:
      return false;
  }
}

bool DesktopInput::pump(engine::Engine& engine, Window& window) {
  // The game's wish first, so this frame's sizes are the switched window's.
  auto& display = engine.slot<engine::DisplaySettings>();
  if (display.fullscreen != window.fullscreen()) {
    window.setFullscreen(display.fullscreen);
    // Takes what the window reports, so a switch that did not happen is not tried again every
    // frame.
    display.fullscreen = window.fullscreen();
  }
  const PixelSize drawable = window.drawableSize();
  // Mouse positions come in window units; the renderer and the UI work in drawable pixels.
  const engine::Vec2 scale = window.pixelsPerWindowUnit();
  // With a scale of 2, a click at window position (100, 50) is queued as (200, 100).
  const float sx = scale.x, sy = scale.y;
  engine.input().screenSize = {static_cast<float>(drawable.width),
                               static_cast<float>(drawable.height)};
  using Type = engine::PointerEvent::Type;
  auto pointer = [&](Type type, float x, float y, int id) {
    engine.input().queue(engine::PointerEvent{type, engine::Vec2(x, y), id});
  };
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        // The loop goes on after a quit, so events already waiting are still delivered.
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          engine.setFocus(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          engine.setFocus(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        pointer(Type::Down, static_cast<float>(event.button.x) * sx,
                static_cast<float>(event.button.y) * sy, 0);
        break;
      case SDL_MOUSEMOTION:
        // Movement counts only as a drag; hovering without the button queues nothing.
        if (mouseDown_)
          pointer(Type::Drag, static_cast<float>(event.motion.x) * sx,
                  static_cast<float>(event.motion.y) * sy, 0);
        break;
      case SDL_MOUSEBUTTONUP:
        // A release without a press seen here is dropped, so every mouse Up follows a Down.
        if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        pointer(Type::Up, static_cast<float>(event.button.x) * sx,
                static_cast<float>(event.button.y) * sy, 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger acts as the mouse (pointer 0); later ones get their own ids.
        const long long finger = static_cast<long long>(event.tfinger.fingerId);
        // A new finger takes the lowest free id: with 0 and 2 in use it gets 1. The id stays the
        // same until that finger lifts.
        if (event.type == SDL_FINGERDOWN) {
          int id = 0;
          std::set<int> used;
          for (auto& [f, i] : fingers_) used.insert(i);
          while (used.count(id)) ++id;
          fingers_[finger] = id;
        }
        auto it = fingers_.find(finger);
        // Motion or release of a finger whose press was not seen has no id and is ignored.
        if (it == fingers_.end()) break;
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // drawable size and not by the mouse scale.
        const float x = event.tfinger.x * static_cast<float>(drawable.width);
        const float y = event.tfinger.y * static_cast<float>(drawable.height);
        const Type type = event.type == SDL_FINGERDOWN ? Type::Down
                          : event.type == SDL_FINGERUP ? Type::Up
                                                       : Type::Drag;
        pointer(type, x, y, it->second);
        // Erased only after the Up event has read the id through the iterator.
        if (event.type == SDL_FINGERUP) fingers_.erase(it);
        break;
      }
      case SDL_KEYDOWN:
        // The press is kept from the key table, and repeats are skipped so that holding F11 does
        // not flip back and forth.
        if (event.key.keysym.sym == SDLK_F11) {
          if (!event.key.repeat) {
            window.toggleFullscreen();
            // Without this the next pump() would see a difference and undo the switch.
            display.fullscreen = window.fullscreen();
          }
          break;
        }
        handleDeviceEvent(engine.input(), event);
        break;
      default:
        handleDeviceEvent(engine.input(), event);
        break;
    }
  }
  return open;
}

}  // namespace render
