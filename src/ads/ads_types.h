#pragma once

namespace engine {
class Registry;
}

namespace ads {

// Registers this folder's component and data types; the game calls it once at start-up.
void registerAdsTypes(engine::Registry& registry);

}  // namespace ads
