#include "engine/object/small_blocks.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

constexpr size_t kGrain = 16;  // the default alignment of new
constexpr size_t kLargest = 512;
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kKinds = kLargest / kGrain + 1;

bool pooled(size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  (void)size;
  return false;
#else
  return size <= kLargest;
#endif
}

constexpr size_t kAhead = 4;

// Its lines, for writing.
void comingUp(const void* slot, size_t bytes) {
  const char* at = static_cast<const char*>(slot);
  for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(at + line, 1);
}

class SmallBlocks {
 public:
  void* take(size_t size) {
    const size_t kind = (size + kGrain - 1) / kGrain;
    std::lock_guard lock(mutex_);
    const size_t bytes = kind * kGrain;
    if (auto& freed = free_[kind]; !freed.empty()) {
      void* slot = freed.back();
      freed.pop_back();
      // Things of a kind come in runs (a batch of objects made): the slot a few takes ahead is
      // asked for now, so that it is in the cache when it is written.
      if (freed.size() > kAhead) comingUp(freed[freed.size() - 1 - kAhead], bytes);
      return slot;
    }
    if (static_cast<size_t>(end_[kind] - next_[kind]) < bytes) {
      blocks_.emplace_back(new (std::align_val_t(64)) std::byte[kBlock]);
      next_[kind] = blocks_.back().get();
      end_[kind] = next_[kind] + kBlock;
    }
    void* slot = next_[kind];
    next_[kind] += bytes;
    if (static_cast<size_t>(end_[kind] - next_[kind]) > (kAhead + 1) * bytes)
      comingUp(next_[kind] + kAhead * bytes, bytes);
    return slot;
  }

  void give(void* memory, size_t size) {
    const size_t kind = (size + kGrain - 1) / kGrain;
    std::lock_guard lock(mutex_);
    free_[kind].push_back(memory);
  }

 private:
  struct AlignedDelete {
    void operator()(std::byte* block) const { ::operator delete[](block, std::align_val_t(64)); }
  };
  std::mutex mutex_;
  // Freed slots, listed apart from them: taking one reads this list, not the (cold) slot.
  std::vector<void*> free_[kKinds];
  std::byte* next_[kKinds] = {};
  std::byte* end_[kKinds] = {};
  std::vector<std::unique_ptr<std::byte[], AlignedDelete>> blocks_;
};

// Never destroyed: things may still be freed while the program's statics go.
SmallBlocks& blocks() {
  static SmallBlocks* made = new SmallBlocks;
  return *made;
}

}  // namespace

void* takeSmallBlock(std::size_t size) {
  if (!pooled(size)) return ::operator new(size);
  return blocks().take(size == 0 ? 1 : size);
}

void giveSmallBlock(void* memory, std::size_t size) noexcept {
  if (!memory) return;
  if (!pooled(size)) return ::operator delete(memory);
  blocks().give(memory, size == 0 ? 1 : size);
}

}  // namespace engine
