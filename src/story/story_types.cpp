#include "engine/registry/type_builder.h"

namespace story {

// Registers this folder's component and data types with the engine.
void registerStoryTypes(engine::Registry&) {}

}  // namespace story
