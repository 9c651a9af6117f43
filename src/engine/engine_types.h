#pragma once

namespace engine {

// Registers the engine's own types (GameObject operations, UI widgets, cameras, physics
// components...) once per process.
void registerEngineTypes();

}  // namespace engine
