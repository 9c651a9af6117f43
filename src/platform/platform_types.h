#pragma once

namespace engine {
class Registry;
}

namespace platform {

// Registers this folder's component and data types; the game calls it once at start-up.
void registerPlatformTypes(engine::Registry& registry);

}  // namespace platform
