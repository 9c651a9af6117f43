#include "engine/registry/type_builder.h"

namespace progress {

// Registers this folder's component and data types with the engine.
void registerProgressTypes(engine::Registry&) {}

}  // namespace progress
