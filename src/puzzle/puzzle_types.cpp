#include "engine/registry/type_builder.h"

namespace puzzle {

// Registers this folder's component and data types with the engine.
void registerPuzzleTypes(engine::Registry&) {}

}  // namespace puzzle
