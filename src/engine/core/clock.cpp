/*
 * Elapsed time comes from the steady clock and dates from the system clock, so changing the
 * machine's date moves utcMillis() but leaves realSeconds() alone.
 */
#include "engine/core/clock.h"

#include <cmath>
#include <ctime>

namespace engine {

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {
  // The machine's time zone at start-up.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The offset is in seconds east of UTC: 19800 becomes 330 minutes. If the lookup fails it stays
  // 0, which is UTC.
  if (localtime_r(&now, &local)) localOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
}

double SystemClock::realSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int64_t SystemClock::utcMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

VirtualClock::VirtualClock(int64_t startUtcMillis) : startUtc_(startUtcMillis) {}

int64_t VirtualClock::utcMillis() const {
  return startUtc_ + static_cast<int64_t>(std::llround((real_ + wallShift_) * 1000.0));
}

}  // namespace engine
