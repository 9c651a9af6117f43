#pragma once
// The game in a window as a script host (`--script`): every input is pushed as a window event,
// so it goes through the desktop's own event mapping and the UI hit test a player's mouse,
// keyboard and gamepad go through. Frames run on the scripted run's virtual clock.
#include <functional>

#include "app/script/script_host.h"
#include "engine/core/clock.h"

namespace render {
class AudioOutput;
class DesktopInput;
class Window;
}  // namespace render

namespace app {

class Game;

class WindowHost : public script::ScriptHost {
 public:
  WindowHost(Game& game, render::Window& window, render::DesktopInput& input,
             render::AudioOutput& audio, engine::VirtualClock& clock);

  std::string kind() const override { return "window script"; }
  engine::Engine* engine() override;
  void frame() override;
  void pointer(engine::PointerEvent::Type type, engine::Vec2 screenPoint) override;
  void key(const std::string& keyName, bool down) override;
  void stick(engine::Input::Stick stick, engine::Vec2 value) override;
  void shiftWallClock(double seconds) override { clock_.shiftWall(seconds); }
  engine::Vec2 screenSize() override;

  // False once the player closed the window or the game asked to quit.
  bool open() const { return open_; }

 private:
  Game& game_;
  render::Window& window_;
  render::DesktopInput& input_;
  render::AudioOutput& audio_;
  engine::VirtualClock& clock_;
  bool open_ = true;
};

}  // namespace app
