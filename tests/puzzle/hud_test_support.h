#pragma once
// The tests' shared game engine, over the shipped scenes (the real Animal Jam scene) by default,
// or over scenes written by the test.
#include <map>
#include <string>

#include "../support/game_engine.h"

namespace puzzle::testing {

class HudEngine : public testsupport::GameEngine {
 public:
  HudEngine() : GameEngine(OverFolder{}, testsupport::gameScenes()) {}
  // scenes: name -> JSON text of scenes/NAME.json
  explicit HudEngine(const std::map<std::string, std::string>& scenes) : GameEngine(scenes) {}
};

}  // namespace puzzle::testing
