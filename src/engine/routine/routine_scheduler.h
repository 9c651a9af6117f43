#pragma once
// Runs every live routine once per frame, after the per-frame callbacks.
//
// A frame costs only the routines that wake in it: timed waits sit in a heap ordered by their
// end, frame waits in a queue, and only conditions (waitUntil) are asked every frame. Those that
// wake run in the order they were started. Each routine's wait is kept in its record here, so
// deciding that it sleeps on reads no coroutine frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/time.h"
#include "engine/routine/routine.h"

namespace engine {

class Component;

enum class RoutineWait : uint8_t { None, GameTime, RealTime, Frame, Until };

// One cache line, on a line of its own: a frame's wake-up reads this and the routine's own frame,
// nothing else.
struct alignas(64) RoutineEntry {
  uint64_t order = 0;  // when it started: routines that wake together run in this order
  Component* owner = nullptr;
  Routine::Handle top;      // owned: destroyed when the entry ends
  Routine::Handle current;  // innermost running routine of the nested chain
  double until = 0;         // the time a timed wait ends
  uint32_t slot = 0;
  uint32_t generation = 0;  // changes when the record is reused: old handles miss it
  uint32_t waitToken = 0;   // changes on every resume: older queue and heap items are void
  uint32_t ownerPrev = 0;   // the owner's other routines, as slot + 1 (0: none; the owner keeps
  uint32_t ownerNext = 0;   // the first)
  RoutineWait wait = RoutineWait::None;
  bool finished = false;
  bool stopped = false;
  bool dead = true;  // finished or stopped (or a free record)

  uint64_t id() const { return (static_cast<uint64_t>(generation) << 32) | (slot + 1u); }
};

// The records, in blocks that never move (a routine's frame points at its record).
class RoutineRecords {
 public:
  RoutineEntry& operator[](size_t slot) { return blocks_[slot >> kShift][slot & kMask]; }
  const RoutineEntry& operator[](size_t slot) const {
    return blocks_[slot >> kShift][slot & kMask];
  }
  size_t size() const { return size_; }
  void add() {
    if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<RoutineEntry[]>(kMask + 1));
    ++size_;
  }

 private:
  static constexpr size_t kShift = 10;
  static constexpr size_t kMask = (size_t{1} << kShift) - 1;
  std::vector<std::unique_ptr<RoutineEntry[]>> blocks_;
  size_t size_ = 0;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle start(Component* owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Component* owner);
  bool isRunning(RoutineHandle handle) const;
  void tick();
  size_t count() const { return live_; }
  // While held, stopped routines' frames stay until the hold ends, then go in one pass: a batch
  // of destroyed objects frees its routines in order rather than one by one.
  void holdFreeing() { ++depth_; }
  void endHold() {
    --depth_;
    reclaim();
  }

  const Time& time() const { return time_; }

  // Called by the awaitables and the routine's end.
  void waitFor(RoutineEntry& entry, TimeKind kind, double seconds);
  void waitFrame(RoutineEntry& entry);
  void waitUntil(RoutineEntry& entry, std::function<bool()> condition);
  void finished(RoutineEntry& entry);

 private:
  struct Item {
    double until;
    uint64_t order;
    uint32_t slot;
    uint32_t token;
  };
  RoutineEntry* find(RoutineHandle handle);
  const RoutineEntry* find(RoutineHandle handle) const;
  void resume(RoutineEntry& entry);
  void end(RoutineEntry& entry);  // out of the owner's list, onto the dead list
  void stopEntry(RoutineEntry& entry);
  bool current(const Item& item) const;
  void reclaim();
  void dropStaleTimers();

  const Time& time_;
  RoutineRecords entries_;
  std::deque<std::function<bool()>> conditions_;  // by slot: what a waitUntil waits for
  std::vector<uint32_t> free_;
  std::vector<Item> gameTimers_;  // min-heaps by (until, order)
  std::vector<Item> realTimers_;
  std::vector<Item> frameWaits_;  // until = the frame they wait past
  std::vector<Item> conditionWaits_;
  std::vector<Item> ready_;
  std::vector<uint32_t> dead_;
  std::vector<uint32_t> batch_;  // what reclaim frees now; kept, so that freeing allocates nothing
  size_t staleTimers_ = 0;
  size_t live_ = 0;
  uint64_t nextOrder_ = 1;
  int depth_ = 0;  // >0 while a routine runs: entries are only marked, never freed, then
};

}  // namespace engine
