#pragma once

namespace engine {
class Registry;
}

namespace puzzle {

// Registers this folder's component and data types; the game calls it once at start-up.
void registerPuzzleTypes(engine::Registry& registry);

}  // namespace puzzle
