#pragma once
// The daily bonus's stored claim time: the decimal text of a signed 64-bit number that holds the
// claim instant in UTC as 100-nanosecond ticks since 0001-01-01 00:00 in bits 0-61, with bit 63
// set to mark a local time (so the number is negative). Stores written by earlier versions of
// the game hold this format, so it stays as it is.
#include <cstdint>
#include <optional>
#include <string>

namespace progress {

std::string encodeClaimTime(int64_t utcMillis);
// The UTC instant in milliseconds since the Unix epoch; nothing when the text is not a number.
std::optional<int64_t> decodeClaimTime(const std::string& text);

}  // namespace progress
