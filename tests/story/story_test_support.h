#pragma once
// The tests' shared game engine, under the story tests' name.
#include "../support/game_engine.h"

namespace Mowl::testing {

using StoryEngine = testsupport::GameEngine;
using testsupport::gameScenes;

}  // namespace Mowl::testing
