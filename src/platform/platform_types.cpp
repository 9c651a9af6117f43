#include "platform/platform_types.h"

#include "engine/registry/type_builder.h"

namespace platform {

// Registers this folder's component and data types with the engine.
void registerPlatformTypes(engine::Registry&) {}

}  // namespace platform
