#pragma once
// Reading the game's JSON data (scenes, templates, assets, levels, tutorials) so that no file can
// crash or stall its reader: nesting is capped while parsing, syntax errors and numbers out of
// range come back as a fault with the file, line and column, and numbers are taken out of a
// document only when they fit the field they go to.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Far deeper than any data file needs (64 nested objects take about 130 levels), and shallow
// enough that every recursive walk of a document (copy, compare, dump) stays far from the end of
// the stack.
inline constexpr int kMaxJsonDepth = 256;

// False with `fault` = "FILE:LINE:COLUMN: not valid JSON: ..." when `text` is not one JSON value.
bool parseJson(std::string_view text, const std::string& file, nlohmann::json& out,
               std::string& fault);

// What the system says of a file's version: a document parsed from it stays good while the
// file's stamp is the same.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// False when the file cannot be looked at.
bool readFileStamp(const std::string& path, FileStamp& out);

enum class JsonFileStatus { Read, Missing, Faulty };
// Reads a file whole into `text`, with the same checks and faults as readJsonFile (the parse
// left out).
JsonFileStatus readFileText(const std::string& path, std::string& text, std::string& fault,
                            FileStamp* stamp = nullptr);
// Reads a file whole, then parses it. Missing: there is no such file (`fault` says so); Faulty:
// it is not a regular file, cannot be read, or is not valid JSON. `stamp`, when given, gets the
// stamp of the version read.
JsonFileStatus readJsonFile(const std::string& path, nlohmann::json& out, std::string& fault,
                            FileStamp* stamp = nullptr);

// A short text for messages: at most `limit` characters, built without recursion.
std::string describeJson(const nlohmann::json& value, size_t limit = 60);

enum class NumberFit { Fits, NotANumber, OutOfRange };

// A whole number (3 or 3.0) that T holds.
template <std::integral T>
NumberFit jsonToInteger(const nlohmann::json& value, T& out) {
  int64_t whole = 0;
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    if (!std::in_range<T>(u)) return NumberFit::OutOfRange;
    out = static_cast<T>(u);
    return NumberFit::Fits;
  }
  if (value.is_number_integer()) {
    whole = value.get<int64_t>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();  // never NaN or infinite: the parser refuses those
    if (d != std::trunc(d)) return NumberFit::NotANumber;
    if (!(d >= -0x1p63 && d < 0x1p63)) return NumberFit::OutOfRange;
    whole = static_cast<int64_t>(d);
  } else {
    return NumberFit::NotANumber;
  }
  if (!std::in_range<T>(whole)) return NumberFit::OutOfRange;
  out = static_cast<T>(whole);
  return NumberFit::Fits;
}

// Any number that T holds (a float field refuses 1e300).
template <std::floating_point T>
NumberFit jsonToFloat(const nlohmann::json& value, T& out) {
  if (!value.is_number()) return NumberFit::NotANumber;
  const double d = value.get<double>();
  if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) &&
        d <= static_cast<double>(std::numeric_limits<T>::max())))
    return NumberFit::OutOfRange;
  out = static_cast<T>(d);
  return NumberFit::Fits;
}

// "out of range (-2147483648..2147483647)" for the messages of a refused T.
template <class T>
std::string rangeText() {
  if constexpr (std::is_floating_point_v<T>)
    return sizeof(T) == sizeof(float) ? "out of range (beyond 3.4e38 either way)" : "out of range";
  else
    return "out of range (" + std::to_string(std::numeric_limits<T>::min()) + ".." +
           std::to_string(std::numeric_limits<T>::max()) + ")";
}

// Reads a T out of `value`: empty when it fits, otherwise the fault ("expected a whole number,
// got \"x\"", "1e+300 is out of range (...)").
template <class T>
requires std::is_arithmetic_v<T> std::string readNumber(const nlohmann::json& value, T& out) {
  NumberFit fit;
  if constexpr (std::is_integral_v<T>)
    fit = jsonToInteger(value, out);
  else
    fit = jsonToFloat(value, out);
  switch (fit) {
    case NumberFit::Fits:
      return {};
    case NumberFit::NotANumber:
      return std::string(std::is_integral_v<T> ? "expected a whole number" : "expected a number") +
             ", got " + describeJson(value);
    case NumberFit::OutOfRange:
      break;
  }
  return describeJson(value) + " is " + rangeText<T>();
}

}  // namespace engine
