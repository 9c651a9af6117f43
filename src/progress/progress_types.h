#pragma once

namespace engine {
class Registry;
}

namespace progress {

// Registers this folder's component and data types; the game calls it once at start-up.
void registerProgressTypes(engine::Registry& registry);

}  // namespace progress
