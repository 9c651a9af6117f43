#pragma once
// The tests' shared game engine, under the menu tests' name.
#include "../support/game_engine.h"

namespace progress::testing {

using MenuEngine = testsupport::GameEngine;
using testsupport::gameScenes;

}  // namespace progress::testing
