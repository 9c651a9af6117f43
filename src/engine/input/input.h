#pragma once
// Input as the game reads it each frame. The desktop window and the play-script runner queue
// raw events; the engine turns them into this frame's state before any callback runs.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  enum class Type { Down, Drag, Up };
  Type type = Type::Down;
  Vec2 position{0.0f};  // screen pixels, origin top-left
  int pointerId = 0;
};

class Input {
 public:
  void queue(const PointerEvent& event) { queued_.push_back(event); }
  // An action held or released directly (see key_names.h for the action names).
  void setKey(const std::string& action, bool held);
  // A physical key or gamepad button by its window name ("W", "Left", "Escape", "Gamepad A").
  // Several keys may drive one action (W and Up); the action is held while any of them is.
  // False when the game does not use the key.
  bool keyEvent(const std::string& keyName, bool down);
  // A gamepad stick, each axis -1..1 (x right, y up); values outside are clamped and a
  // small dead zone reads as rest.
  enum class Stick { Move, Look };
  void setStick(Stick stick, Vec2 value);
  void beginFrame();

  // This frame's pointer state (the first pointer, as a mouse or a single finger gives it).
  bool pointerDown() const { return down_; }  // went down this frame
  bool pointerUp() const { return up_; }      // went up this frame
  bool pointerHeld() const { return held_; }
  Vec2 pointerPosition() const { return position_; }
  const std::vector<PointerEvent>& events() const { return events_; }

  bool keyHeld(const std::string& key) const { return keys_.count(key) > 0; }
  bool keyPressed(const std::string& key) const { return pressed_.count(key) > 0; }
  Vec2 stick(Stick stick) const { return stick == Stick::Move ? moveStick_ : lookStick_; }

  // Set by the UI event system: the pointer is over a UI control, so the world ignores it.
  bool pointerOverUi = false;
  // The screen the pointer positions refer to.
  Vec2 screenSize{1920.0f, 1080.0f};

 private:
  std::vector<PointerEvent> queued_, events_;
  std::set<std::string> keys_, pressed_, pressedQueued_;
  std::map<std::string, std::set<std::string>> heldBy_;  // action -> key names holding it
  bool down_ = false, up_ = false, held_ = false;
  Vec2 position_{0.0f};
  Vec2 moveStick_{0.0f}, lookStick_{0.0f};
};

}  // namespace engine
