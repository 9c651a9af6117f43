#pragma once
// What a script drives: the headless game of `pawprint play` or the game in a window. The
// script core decides what to do; the host turns it into the player's own input (engine input
// events headless, window events on the desktop) and runs frames, so a scripted tap takes the
// same path and the same hit test a finger does.
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace app::script {

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // "play script" or "window script", for messages.
  virtual std::string kind() const = 0;
  // The running game's engine; null before `boot` or after the game quit.
  virtual engine::Engine* engine() = 0;

  // Starting and restarting the game belongs to the headless host; a window is started once
  // by the desktop.
  virtual bool canBoot() const { return false; }
  virtual bool boot(const std::string& /*scene*/, std::string& error) {
    error = "not available in a " + kind();
    return false;
  }
  virtual bool restart(std::string& error) { return boot("", error); }
  // The profile's store while no game runs (set-pref before boot); null when there is none.
  virtual engine::KeyValueStore* storeWithoutGame() { return nullptr; }
  // A stand-in setting for the game the next boot starts.
  virtual void setPlatformBeforeBoot(const std::string& /*key*/, const std::string& /*value*/) {}

  // One frame of 1/60 s, with the input given since the last one.
  virtual void frame() = 0;
  // The player's pointer at screen pixels (origin top-left), delivered on the next frame.
  virtual void pointer(engine::PointerEvent::Type type, engine::Vec2 screenPoint) = 0;
  // A key or gamepad button by its window name ("Escape", "W", "Gamepad A").
  virtual void key(const std::string& keyName, bool down) = 0;
  virtual void stick(engine::Input::Stick stick, engine::Vec2 value) = 0;
  // Moves the wall clock the game reads (dates, the daily bonus).
  virtual void shiftWallClock(double seconds) = 0;
  // The screen in pixels, as the UI lays out against it.
  virtual engine::Vec2 screenSize() = 0;
};

}  // namespace app::script
