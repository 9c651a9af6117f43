#pragma once
// Drives the windowed game from a script through the real window input: taps become SDL mouse
// events at the control's pixel position, so they go through the same event mapping, UI hit
// test and handlers a player's clicks do. One command per line, '#' starts a comment:
//   wait SECONDS                 let the game run (game seconds)
//   frames N                     run N frames
//   tap PATH                     click the centre of a UI object ("[Scene:]Root/Child")
//   pointer down|drag|up X Y     mouse events at drawable pixels
//   key down|up NAME             an SDL key name: Left, Space, Escape, "Left Shift", A, ...
//   wait-scene NAME [SECONDS]    run until NAME is the active scene (default: up to 10 s)
//   expect scene NAME            fail unless NAME is the active scene
//   expect active|inactive PATH
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace render {

class Window;

class WindowScript {
 public:
  enum class State { Running, Passed, Failed };

  // Reads and checks every line; false with `error` naming the file and line at fault.
  bool load(const std::string& file, std::string& error);
  bool parse(const std::string& text, const std::string& name, std::string& error);

  // Called once per frame before input is pumped; pushes this frame's window events.
  State tick(engine::Engine& engine, Window& window, double frameSeconds);
  State state() const { return state_; }
  const std::string& failure() const { return failure_; }
  // "file:line: command" of what runs now (progress output).
  std::string where() const;

 private:
  struct Line {
    int number = 0;
    std::vector<std::string> words;
  };
  bool step(engine::Engine& engine, Window& window, double frameSeconds);  // true: line done
  void fail(const std::string& message);

  std::string name_;
  std::vector<Line> lines_;
  size_t current_ = 0;
  int phase_ = 0;  // progress inside a command that spans frames
  engine::Vec2 tapAt_{0.0f};
  double waited_ = 0;  // seconds spent in the current command
  State state_ = State::Running;
  std::string failure_;
};

}  // namespace render
