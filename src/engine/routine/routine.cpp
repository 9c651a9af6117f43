#include "engine/routine/routine.h"

#include "engine/routine/routine_scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    Handle finished) noexcept {
  auto& promise = finished.promise();
  if (promise.parent) {
    if (promise.entry) promise.entry->current = promise.parent;
    return promise.parent;  // the parent continues at once
  }
  if (promise.entry) promise.entry->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  auto& promise = child.promise();
  promise.parent = parent;
  promise.entry = parent.promise().entry;
  if (promise.entry) promise.entry->current = child;
  return child;
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  const Time& time = promise.entry->scheduler->time();
  if (kind == TimeKind::Game) {
    promise.wait = Routine::promise_type::Wait::GameTime;
    promise.until = time.time + seconds;
  } else {
    promise.wait = Routine::promise_type::Wait::RealTime;
    promise.until = time.unscaledTime + seconds;
  }
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  promise.wait = Routine::promise_type::Wait::Frame;
  promise.frame = promise.entry->scheduler->time().frameCount;
}

void WaitUntil::await_suspend(Routine::Handle handle) noexcept {
  auto& promise = handle.promise();
  promise.wait = Routine::promise_type::Wait::Until;
  promise.condition = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& entry : entries_)
    if (entry->top) entry->top.destroy();
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextId_++;
  entry->owner = owner;
  entry->top = routine.release();
  entry->current = entry->top;
  entry->scheduler = this;
  entry->top.promise().entry = entry.get();
  RoutineEntry& ref = *entry;
  const uint64_t id = ref.id;
  entries_.push_back(std::move(entry));
  resume(ref);  // runs up to its first wait; a routine that ends at once is gone after this
  return RoutineHandle(id);
}

void RoutineScheduler::resume(RoutineEntry& entry) {
  ++depth_;
  entry.current.promise().wait = Routine::promise_type::Wait::None;
  entry.current.resume();
  --depth_;
  if ((entry.finished || entry.stopped) && depth_ == 0) compact();
}

void RoutineScheduler::stop(RoutineHandle handle) {
  for (auto& entry : entries_)
    if (entry->id == handle.id()) entry->stopped = true;
  if (depth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component* owner) {
  bool any = false;
  for (auto& entry : entries_)
    if (entry->owner == owner && !entry->stopped && !entry->finished) {
      entry->stopped = true;
      any = true;
    }
  if (any && depth_ == 0) compact();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
  for (const auto& entry : entries_)
    if (entry->id == handle.id()) return !entry->finished && !entry->stopped;
  return false;
}

size_t RoutineScheduler::count() const {
  size_t n = 0;
  for (const auto& entry : entries_) n += !entry->finished && !entry->stopped;
  return n;
}

bool RoutineScheduler::ready(const RoutineEntry& entry) const {
  auto& promise = entry.current.promise();
  using Wait = Routine::promise_type::Wait;
  switch (promise.wait) {
    case Wait::None:
      return true;
    case Wait::GameTime:
      return time_.time >= promise.until - 1e-9;
    case Wait::RealTime:
      return time_.unscaledTime >= promise.until - 1e-9;
    case Wait::Frame:
      return time_.frameCount > promise.frame;
    case Wait::Until:
      return promise.condition();
  }
  return true;
}

void RoutineScheduler::tick() {
  // Routines started during this tick wait for the next one; index loop because starting a
  // routine appends to the list.
  const size_t n = entries_.size();
  ++depth_;
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    RoutineEntry& entry = *entries_[i];
    if (entry.finished || entry.stopped) continue;
    if (!ready(entry)) continue;
    entry.current.promise().wait = Routine::promise_type::Wait::None;
    entry.current.resume();
  }
  --depth_;
  compact();
}

void RoutineScheduler::compact() {
  if (depth_ != 0) return;
  // Destroying a frame can run destructors that stop other routines: collect first.
  std::vector<Routine::Handle> dead;
  std::erase_if(entries_, [&dead](const std::unique_ptr<RoutineEntry>& entry) {
    if (!entry->finished && !entry->stopped) return false;
    dead.push_back(entry->top);
    return true;
  });
  ++depth_;
  for (auto handle : dead) handle.destroy();
  --depth_;
}

}  // namespace engine
