#pragma once
// What reached the analytics service: every event with its parameters, in order. The analytics
// client writes here; play scripts and tests read it.
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace platform {

struct AnalyticsEvent {
  std::string name;
  std::map<std::string, std::string> parameters;  // values as text
};

class AnalyticsLog : public engine::System {
 public:
  explicit AnalyticsLog(engine::Engine&) {}
  void record(AnalyticsEvent event) { events_.push_back(std::move(event)); }
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace platform
