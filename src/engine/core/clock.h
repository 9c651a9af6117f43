#pragma once
// Where time comes from. The desktop game runs on the system clock; the headless runner and
// tests run on a virtual clock they advance themselves, so hours of play take seconds.
// Wall time (UTC and local) comes from the same clock, so moving the wall clock in a test
// moves everything that reads dates.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since the clock started; never goes back.
  virtual double realSeconds() const = 0;
  // Wall clock, milliseconds since the Unix epoch, UTC.
  virtual int64_t utcMillis() const = 0;
  // Local time is UTC plus a fixed offset, a setting so tests can pin the time zone.
  int64_t localMillis() const { return utcMillis() + int64_t{localOffsetMinutes} * 60'000; }
  int localOffsetMinutes = 0;
};

class SystemClock : public Clock {
 public:
  SystemClock();
  double realSeconds() const override;
  int64_t utcMillis() const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock : public Clock {
 public:
  // Starts at the given wall time (default 2026-01-01T00:00:00Z).
  explicit VirtualClock(int64_t startUtcMillis = 1767225600000);
  double realSeconds() const override { return real_; }
  int64_t utcMillis() const override;
  // Time passes: both real and wall time move.
  void advance(double seconds) { real_ += seconds; }
  // Only the wall clock jumps (the player changed the date, or a day went by while the app was
  // closed).
  void shiftWall(double seconds) { wallShift_ += seconds; }

 private:
  double real_ = 0;
  double wallShift_ = 0;
  int64_t startUtc_;
};

}  // namespace engine
