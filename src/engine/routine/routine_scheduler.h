#pragma once
// Runs every live routine once per frame, after the per-frame callbacks.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/time.h"
#include "engine/routine/routine.h"

namespace engine {

class Component;

struct RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle top;      // owned: destroyed when the entry ends
  Routine::Handle current;  // innermost running routine of the nested chain
  bool finished = false;
  bool stopped = false;
  RoutineScheduler* scheduler = nullptr;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  RoutineHandle start(Component* owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Component* owner);
  bool isRunning(RoutineHandle handle) const;
  void tick();
  size_t count() const;

  const Time& time() const { return time_; }

 private:
  void resume(RoutineEntry& entry);
  bool ready(const RoutineEntry& entry) const;
  void compact();

  const Time& time_;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;  // >0 while a routine runs: entries are only marked, never freed, then
};

}  // namespace engine
