#pragma once
// What every format manager needs of the ad networks' answers: each arrives on the network's
// thread and is carried to the main loop (services::MainThreadQueue) before it touches the game,
// and only while the manager is alive. The networks' ad data as the analytics reports take it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "platform/ad_networks.h"
#include "services/analytics_vocabulary.h"
#include "services/main_thread_queue.h"

namespace ads {

// Wraps `handler` (a member of `manager` taking the event's arguments) so that it runs on the
// main loop, dropped when the manager has gone by then.
template <class M, class... Args>
std::function<void(const Args&...)> onMainLoop(M& manager, void (M::*handler)(Args...)) {
  auto post = manager.engine().template system<services::MainThreadQueue>().poster();
  return [post, self = engine::Ref<M>(&manager), handler](const Args&... args) {
    post([self, handler, args...] {
      if (M* live = self.get()) (live->*handler)(args...);
    });
  };
}

// The wait before the next load after a failed one: 2^min(6, n) seconds for the n-th failure,
// counted in `failures` (which this bumps).
inline double backOffAfterFailure(int& failures) {
  ++failures;
  return std::pow(2.0, std::min(6, failures));
}

inline services::MaxAdInfo reported(const platform::MaxSdk::AdInfo& info) {
  return {info.networkName, info.adUnitIdentifier, info.revenue};
}

inline services::AdmobAdValue reported(const platform::MobileAds::AdValue& value) {
  return {value.valueMicros, value.currencyCode};
}

}  // namespace ads
