#pragma once
// The tests' shared game engine with the lookups the cat and accessory tests add: materials of
// the catalog.
#include <stdexcept>
#include <string>

#include "../support/game_engine.h"
#include "engine/graphics/material.h"

namespace progress::testing {

using testsupport::gameScenes;

class CatEngine : public testsupport::GameEngine {
 public:
  using GameEngine::GameEngine;
  engine::Material* material(const std::string& name) {
    auto* found = (*this)->assets().find<engine::Material>(name);
    if (!found) throw std::runtime_error("no material " + name);
    return found;
  }
};

}  // namespace progress::testing
