#pragma once
// Sums and products of counts and balances that come from saved data or from data-driven
// arguments: they stop at the ends of the type instead of wrapping, so a tampered store cannot
// turn a balance negative or a level number into a crash. The `what` forms log a warning naming
// the value when a result had to stop.
#include <concepts>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

template <std::signed_integral T>
constexpr T saturatingAdd(T a, T b) {
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::signed_integral T>
constexpr T saturatingSub(T a, T b) {
  T out{};
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::signed_integral T>
constexpr T saturatingMul(T a, T b) {
  T out{};
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

namespace detail {
template <class T>
T logIfStopped(T result, bool stopped, std::string_view what, T a, char op, T b) {
  if (stopped)
    logWarning(std::string(what) + ": " + std::to_string(a) + " " + op + " " + std::to_string(b) +
               " stops at " + std::to_string(result));
  return result;
}
}  // namespace detail

template <std::signed_integral T>
T saturatingAdd(T a, T b, std::string_view what) {
  T exact{};
  const bool stopped = __builtin_add_overflow(a, b, &exact);
  return detail::logIfStopped(saturatingAdd(a, b), stopped, what, a, '+', b);
}

template <std::signed_integral T>
T saturatingSub(T a, T b, std::string_view what) {
  T exact{};
  const bool stopped = __builtin_sub_overflow(a, b, &exact);
  return detail::logIfStopped(saturatingSub(a, b), stopped, what, a, '-', b);
}

template <std::signed_integral T>
T saturatingMul(T a, T b, std::string_view what) {
  T exact{};
  const bool stopped = __builtin_mul_overflow(a, b, &exact);
  return detail::logIfStopped(saturatingMul(a, b), stopped, what, a, '*', b);
}

}  // namespace engine
