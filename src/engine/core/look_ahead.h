#pragma once
// Passes over more items than this ask for the items ahead of their turn: below it, what they
// touch is still in the caches from being made or listed, and asking costs more than it saves.
#include <cstddef>

namespace engine {

inline constexpr size_t kLookAheadFrom = 2048;

}  // namespace engine
