#pragma once
// A story level's walkthrough: the player's inputs that finish the level, written by its author
// in the scene data ("Walkthrough" on "Levels/LevelN"), one action a string. The game itself
// never reads it; `pawprint story verify` plays it with the player's own input.
#include <string>
#include <vector>

#include "engine/object/component.h"

namespace engine {
class Registry;
}

namespace app {

class Walkthrough : public engine::Component {
 public:
  std::vector<std::string> steps;
  // What a player meets on the way, each at least as often as named: "cutscene", "dialogue",
  // "focus".
  std::vector<std::string> devices;
  // Inputs that end the level failed, for a level with a fail condition; none when empty.
  std::vector<std::string> failSteps;
};

struct WalkthroughStep {
  enum class Kind { MoveTo, JumpTo, Look, Jump, Act, Continue, Skip, Drag, Tap, Key, Wait };
  Kind kind = Kind::Wait;
  std::string text;    // as written
  std::string target;  // move-to, jump-to, drag (the object), tap (the control), key (the key name)
  std::string point;   // drag: where the pointer goes
  double x = 0, y = 0;
  double seconds = 0;
};

// Reads one step; false with `error` saying what is wrong and what the step's form is.
bool parseStep(const std::string& text, WalkthroughStep& step, std::string& error);
// The devices a walkthrough may list.
bool isKnownDevice(const std::string& name);

void registerWalkthroughType(engine::Registry& registry);

}  // namespace app
