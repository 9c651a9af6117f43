#pragma once
// Memory for the engine's many small, same-sized things (objects, components, routine frames):
// blocks cut into slots of one size each, so that things of one kind lie side by side and a walk
// over them reads as few cache lines as a plain array would. Freed slots are reused, never given
// back to the system: a game makes and drops the same few kinds all along. Larger requests, and
// every request under AddressSanitizer (so that misuse is still caught), go to the system.
#include <cstddef>

namespace engine {

void* takeSmallBlock(std::size_t size);
void giveSmallBlock(void* memory, std::size_t size) noexcept;

}  // namespace engine
