#include "engine/routine/routine.h"

#include <algorithm>
#include <limits>

#include "engine/core/look_ahead.h"
#include "engine/object/component.h"
#include "engine/object/small_blocks.h"
#include "engine/routine/routine_scheduler.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t size) { return takeSmallBlock(size); }

void Routine::promise_type::operator delete(void* memory, std::size_t size) noexcept {
  giveSmallBlock(memory, size);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    Handle finished) noexcept {
  auto& promise = finished.promise();
  if (promise.parent) {
    if (promise.entry) promise.entry->current = promise.parent;
    return promise.parent;  // the parent continues at once
  }
  if (promise.entry) promise.scheduler->finished(*promise.entry);
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  auto& promise = child.promise();
  promise.parent = parent;
  promise.entry = parent.promise().entry;
  promise.scheduler = parent.promise().scheduler;
  if (promise.entry) promise.entry->current = child;
  return child;
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  if (promise.entry) promise.scheduler->waitFor(*promise.entry, kind, seconds);
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  if (promise.entry) promise.scheduler->waitFrame(*promise.entry);
}

void WaitUntil::await_suspend(Routine::Handle handle) noexcept {
  auto& promise = handle.promise();
  if (promise.entry) promise.scheduler->waitUntil(*promise.entry, std::move(condition));
}

namespace {

// Heap order: the earliest end on top, then the earliest started.
bool later(const auto& a, const auto& b) {
  return a.until != b.until ? a.until > b.until : a.order > b.order;
}

// The queues come mostly in start order already (a tick puts routines back to sleep in the order
// it woke them): their runs are merged rather than the whole sorted again.
template <class Item>
void inStartOrder(std::vector<Item>& items) {
  auto byOrder = [](const Item& a, const Item& b) { return a.order < b.order; };
  std::vector<size_t> runs{0};
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i].order < items[i - 1].order) runs.push_back(i);
  if (runs.size() == 1) return;
  if (runs.size() > 16) {
    std::sort(items.begin(), items.end(), byOrder);
    return;
  }
  runs.push_back(items.size());
  auto at = [&](size_t i) { return items.begin() + static_cast<std::ptrdiff_t>(i); };
  while (runs.size() > 2) {  // runs[i]..runs[i + 1] is run i; runs.back() is the end
    const size_t count = runs.size() - 1;
    std::vector<size_t> merged;
    for (size_t k = 0; k + 1 < count; k += 2) {
      std::inplace_merge(at(runs[k]), at(runs[k + 1]), at(runs[k + 2]), byOrder);
      merged.push_back(runs[k]);
    }
    if (count % 2 == 1) merged.push_back(runs[count - 1]);
    merged.push_back(items.size());
    runs = std::move(merged);
  }
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  ++depth_;
  for (size_t slot = 0; slot < entries_.size(); ++slot)
    if (entries_[slot].top) entries_[slot].top.destroy();
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.add();
    conditions_.emplace_back();
  }
  RoutineEntry& entry = entries_[slot];
  entry.slot = slot;
  entry.order = nextOrder_++;
  entry.owner = owner;
  entry.top = routine.release();
  entry.current = entry.top;
  entry.finished = entry.stopped = entry.dead = false;
  entry.top.promise().entry = &entry;
  entry.top.promise().scheduler = this;
  // First in the owner's list.
  entry.ownerPrev = 0;
  entry.ownerNext = 0;
  if (owner) {
    uint32_t& head = owner->routineHead_;
    entry.ownerNext = head;
    if (head) entries_[head - 1].ownerPrev = slot + 1;
    head = slot + 1;
  }
  ++live_;
  const uint64_t id = entry.id();
  resume(entry);  // runs up to its first wait; a routine that ends at once is gone after this
  reclaim();
  return RoutineHandle(id);
}

void RoutineScheduler::resume(RoutineEntry& entry) {
  ++depth_;
  entry.wait = RoutineWait::None;
  ++entry.waitToken;
  entry.current.resume();
  --depth_;
  // A routine that stopped without a wait of ours (an awaitable of its own) goes on next frame.
  if (!entry.dead && entry.wait == RoutineWait::None)
    frameWaits_.push_back(
        {-std::numeric_limits<double>::infinity(), entry.order, entry.slot, entry.waitToken});
}

void RoutineScheduler::waitFor(RoutineEntry& entry, TimeKind kind, double seconds) {
  const bool game = kind == TimeKind::Game;
  entry.wait = game ? RoutineWait::GameTime : RoutineWait::RealTime;
  entry.until = (game ? time_.time : time_.unscaledTime) + seconds;
  auto& heap = game ? gameTimers_ : realTimers_;
  heap.push_back({entry.until, entry.order, entry.slot, entry.waitToken});
  std::push_heap(heap.begin(), heap.end(),
                 [](const Item& a, const Item& b) { return later(a, b); });
}

void RoutineScheduler::waitFrame(RoutineEntry& entry) {
  entry.wait = RoutineWait::Frame;
  frameWaits_.push_back(
      {static_cast<double>(time_.frameCount), entry.order, entry.slot, entry.waitToken});
}

void RoutineScheduler::waitUntil(RoutineEntry& entry, std::function<bool()> condition) {
  entry.wait = RoutineWait::Until;
  conditions_[entry.slot] = std::move(condition);
  conditionWaits_.push_back({0, entry.order, entry.slot, entry.waitToken});
}

void RoutineScheduler::finished(RoutineEntry& entry) {
  entry.finished = true;
  end(entry);
}

void RoutineScheduler::end(RoutineEntry& entry) {
  if (entry.dead) return;
  entry.dead = true;
  --live_;
  if (entry.wait == RoutineWait::GameTime || entry.wait == RoutineWait::RealTime) ++staleTimers_;
  if (entry.ownerPrev)
    entries_[entry.ownerPrev - 1].ownerNext = entry.ownerNext;
  else if (entry.owner)
    entry.owner->routineHead_ = entry.ownerNext;
  if (entry.ownerNext) entries_[entry.ownerNext - 1].ownerPrev = entry.ownerPrev;
  entry.ownerPrev = entry.ownerNext = 0;
  dead_.push_back(entry.slot);
}

RoutineEntry* RoutineScheduler::find(RoutineHandle handle) {
  const uint64_t slot = handle.id() & 0xFFFFFFFFu;
  if (slot == 0 || slot > entries_.size()) return nullptr;
  RoutineEntry& entry = entries_[slot - 1];
  return entry.id() == handle.id() && !entry.dead ? &entry : nullptr;
}

const RoutineEntry* RoutineScheduler::find(RoutineHandle handle) const {
  return const_cast<RoutineScheduler*>(this)->find(handle);
}

void RoutineScheduler::stopEntry(RoutineEntry& entry) {
  if (entry.dead) return;
  entry.stopped = true;
  end(entry);
}

void RoutineScheduler::stop(RoutineHandle handle) {
  if (RoutineEntry* entry = find(handle)) stopEntry(*entry);
  reclaim();
}

void RoutineScheduler::stopAll(const Component* owner) {
  if (!owner || !owner->routineHead_) return;
  for (uint32_t next = owner->routineHead_; next;) {
    RoutineEntry& entry = entries_[next - 1];
    next = entry.ownerNext;
    stopEntry(entry);  // unlinks it
  }
  reclaim();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const { return find(handle) != nullptr; }

bool RoutineScheduler::current(const Item& item) const {
  const RoutineEntry& entry = entries_[item.slot];
  return !entry.dead && entry.waitToken == item.token;
}

void RoutineScheduler::tick() {
  // What wakes now is chosen before any of it runs: routines started or put to sleep during this
  // tick wait for the next one. Conditions are asked in turn, as each routine comes up.
  ++depth_;
  // Gathered from the items alone; whether each is still current is asked as it comes up, so
  // that a record is read once per wake-up. Frame waits first, taken over whole: in a steady
  // frame nearly all of them are due.
  const double frame = static_cast<double>(time_.frameCount);
  ready_.swap(frameWaits_);
  frameWaits_.clear();
  size_t due = 0;
  for (const Item& item : ready_) {
    if (item.until < frame)
      ready_[due++] = item;
    else
      frameWaits_.push_back(item);  // asked for during this frame, before the tick
  }
  ready_.resize(due);
  auto dueTimers = [&](std::vector<Item>& heap, double now) {
    auto cmp = [](const Item& a, const Item& b) { return later(a, b); };
    while (!heap.empty() && now >= heap.front().until - 1e-9) {
      std::pop_heap(heap.begin(), heap.end(), cmp);
      ready_.push_back(heap.back());
      heap.pop_back();
    }
  };
  dueTimers(gameTimers_, time_.time);
  dueTimers(realTimers_, time_.unscaledTime);
  ready_.insert(ready_.end(), conditionWaits_.begin(), conditionWaits_.end());
  conditionWaits_.clear();
  inStartOrder(ready_);
  // Runs may add to ready_'s sources but never to ready_ itself.
  // With many routines, records and frames come from memory: they are asked for ahead of their
  // turn, far enough ahead to cover a trip to memory (a frame is read through its record, so the
  // record is asked for twice as far ahead).
  const bool many = ready_.size() > kLookAheadFrom;
  for (size_t i = 0; i < ready_.size(); ++i) {
    if (many && i + 64 < ready_.size()) __builtin_prefetch(&entries_[ready_[i + 64].slot]);
    if (many && i + 32 < ready_.size())
      if (auto* frame = static_cast<char*>(entries_[ready_[i + 32].slot].current.address())) {
        __builtin_prefetch(frame);
        __builtin_prefetch(frame + 64);
      }
    const Item item = ready_[i];
    if (!current(item)) continue;  // stopped by an earlier one
    RoutineEntry& entry = entries_[item.slot];
    if (entry.wait == RoutineWait::Until) {
      if (!conditions_[item.slot]()) {
        if (current(item)) conditionWaits_.push_back(item);
        continue;
      }
      if (!current(item)) continue;  // the condition stopped it
      conditions_[item.slot] = nullptr;
    }
    resume(entry);
  }
  --depth_;
  reclaim();
}

void RoutineScheduler::reclaim() {
  if (depth_ != 0) return;
  // Freeing a frame can run destructors that stop other routines: those join the next batch.
  while (!dead_.empty()) {
    batch_.clear();
    batch_.swap(dead_);
    ++depth_;
    const bool many =
        batch_.size() > kLookAheadFrom;  // records and frames asked for ahead, as in tick
    for (size_t i = 0; i < batch_.size(); ++i) {
      if (many && i + 64 < batch_.size()) __builtin_prefetch(&entries_[batch_[i + 64]]);
      if (many && i + 32 < batch_.size())
        if (auto* frame = static_cast<char*>(entries_[batch_[i + 32]].top.address())) {
          __builtin_prefetch(frame);
          __builtin_prefetch(frame + 64);
        }
      const uint32_t slot = batch_[i];
      RoutineEntry& entry = entries_[slot];
      if (entry.top) std::exchange(entry.top, {}).destroy();
      entry.current = {};
      // Only a routine stopped in a waitUntil still holds its condition: the others' are not read.
      if (entry.wait == RoutineWait::Until) conditions_[slot] = nullptr;
    }
    --depth_;
    for (uint32_t slot : batch_) {
      RoutineEntry& entry = entries_[slot];
      ++entry.generation;
      entry.owner = nullptr;
      entry.wait = RoutineWait::None;
      ++entry.waitToken;
      free_.push_back(slot);
    }
  }
  dropStaleTimers();
}

void RoutineScheduler::dropStaleTimers() {
  // Routines stopped while they slept leave their timers behind; once they are the greater part,
  // the heaps are rebuilt without them.
  const size_t total = gameTimers_.size() + realTimers_.size();
  if (staleTimers_ < 64 || staleTimers_ * 2 < total) return;
  auto cmp = [](const Item& a, const Item& b) { return later(a, b); };
  for (auto* heap : {&gameTimers_, &realTimers_}) {
    std::erase_if(*heap, [&](const Item& item) { return !current(item); });
    std::make_heap(heap->begin(), heap->end(), cmp);
  }
  staleTimers_ = 0;
}

}  // namespace engine
