#pragma once

namespace engine {
class Registry;
}

namespace story {

// Registers this folder's component and data types; the game calls it once at start-up.
void registerStoryTypes(engine::Registry& registry);

}  // namespace story
