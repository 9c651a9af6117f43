#pragma once

namespace engine {
class Registry;
}

namespace services {

// Registers this folder's component and data types; the game calls it once at start-up.
void registerServicesTypes(engine::Registry& registry);

}  // namespace services
