/*
 * Packs a UTC instant into the text form the daily bonus stores, and unpacks it again. Both
 * directions work on 100-nanosecond ticks, so whole milliseconds survive the round trip.
 */
#include "progress/claim_time.h"

#include <charconv>

namespace progress {

namespace {
constexpr int64_t kTicksPerMilli = 10'000;
constexpr int64_t kTicksPerDay = 864'000'000'000;
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 in ticks from year 1
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kLocalKind = 0x8000'0000'0000'0000ull;
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
}  // namespace

// Zero milliseconds gives 621355968000000000 ticks, and setting bit 63 makes the text
// "-8602016068854775808".
std::string encodeClaimTime(int64_t utcMillis) {
  int64_t ticks = utcMillis * kTicksPerMilli + kUnixEpochTicks;
  if (ticks < 0) ticks += kTicksCeiling;
  const uint64_t bits = static_cast<uint64_t>(ticks) | kLocalKind;
  return std::to_string(static_cast<int64_t>(bits));
}

std::optional<int64_t> decodeClaimTime(const std::string& text) {
  int64_t stored = 0;
  const char* end = text.data() + text.size();
  // Requiring the parse to end at the last character rejects trailing text such as "12x".
  const auto [at, error] = std::from_chars(text.data(), end, stored);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(stored) & kTicksMask);
  // Undoes the wrap the encoder applies to negative ticks: -1 is stored as 2^62 - 1, which lies
  // within a day of the ceiling and so comes back as -1.
  if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
  return (ticks - kUnixEpochTicks) / kTicksPerMilli;
}

}  // namespace progress
