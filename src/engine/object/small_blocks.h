#pragma once
// Memory for the engine's many small, same-sized things (objects, components, routine frames):
// blocks cut into slots of one size each, so that things of one kind lie side by side and a walk
// over them reads as few cache lines as a plain array would. Freed slots are reused, never given
// back to the system: a game makes and drops the same few kinds all along. Larger requests, and
// every request under AddressSanitizer (so that misuse is still caught), go to the system.
#include <cstddef>
#include <memory>

namespace engine {

void* takeSmallBlock(std::size_t size);
void giveSmallBlock(void* memory, std::size_t size) noexcept;

// For the standard library's allocating helpers (allocate_shared for lifelines).
template <class T>
struct SmallBlockAllocator {
  using value_type = T;
  SmallBlockAllocator() = default;
  template <class U>
  SmallBlockAllocator(const SmallBlockAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(takeSmallBlock(n * sizeof(T))); }
  void deallocate(T* memory, std::size_t n) noexcept { giveSmallBlock(memory, n * sizeof(T)); }
  template <class U>
  bool operator==(const SmallBlockAllocator<U>&) const {
    return true;
  }
};

// A new object's or component's lifeline (engine/object/ref.h).
inline std::shared_ptr<int> makeLifeline() {
  return std::allocate_shared<int>(SmallBlockAllocator<int>(), 0);
}

}  // namespace engine
