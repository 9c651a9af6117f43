#pragma once
// Window events into the engine: mouse and touch become pointer events in drawable pixels
// (origin top-left), the keyboard becomes the engine's named keys, focus changes reach
// engine.setFocus, F11 switches full screen.
#include <map>
#include <set>
#include <string>

namespace engine {
class Engine;
}

namespace render {

class Window;

// "left", "right", "up", "down" (arrows and WASD), "jump" (Space), "run" (Shift), "back" (Esc);
// empty for keys the game does not use. `sdlKeycode` is an SDL_Keycode.
std::string engineKeyName(int sdlKeycode);

class DesktopInput {
 public:
  DesktopInput();
  // Handles every pending event; false once the player closed the window.
  bool pump(engine::Engine& engine, Window& window);

 private:
  void key(engine::Engine& engine, int keycode, bool down);

  std::map<std::string, std::set<int>> held_;  // engine key -> physical keys holding it
  std::map<long long, int> fingers_;           // SDL finger id -> pointer id
  bool mouseDown_ = false;
};

}  // namespace render
