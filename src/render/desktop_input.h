#pragma once
// Window events into the engine: mouse and touch become pointer events in drawable pixels
// (origin top-left); keys and game controller buttons go by their names through the engine's
// key table (engine/input/key_names.h), controller sticks become the move and look sticks;
// focus changes reach engine.setFocus, F11 switches full screen. Each pump first switches the
// window to the engine's DisplaySettings and writes back what the window did.
#include <map>
#include <set>

#include "engine/core/math.h"

union SDL_Event;

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace render {

class Window;

class DesktopInput {
 public:
  // Opens the game controllers already plugged in; later ones open as they arrive.
  DesktopInput();
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // Handles every pending event; false once the player closed the window.
  bool pump(engine::Engine& engine, Window& window);
  // A key, controller button, stick or controller arrival: read from the event's own fields,
  // so events made up by a script work like a device's. False for any other event.
  bool handleDeviceEvent(engine::Input& input, const SDL_Event& event);
  size_t openControllerCount() const { return controllers_.size(); }

 private:
  void openController(int deviceIndex);
  void closeController(int instanceId, engine::Input& input);

  bool controllersStarted_ = false;
  std::map<int, void*> controllers_;  // joystick instance id -> SDL_GameController
  engine::Vec2 move_{0.0f}, look_{0.0f};
  std::map<long long, int> fingers_;  // SDL finger id -> pointer id
  bool mouseDown_ = false;
};

}  // namespace render
