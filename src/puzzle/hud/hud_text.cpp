#include "puzzle/hud/hud_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/saturating.h"

namespace puzzle {

std::string levelCaption(int currentLevelId) {
  return "LEVEL " + std::to_string(engine::saturatingAdd(currentLevelId, 1));
}

std::string formatHashDotHashHash(float value) {
  // Round the shortest decimal form of the float (what it was written as: 12.345f is
  // 12.3449993... in binary), so 12.345 rounds up like the text it came from.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::fixed);
  std::string digits(buffer, result.ptr);
  const size_t dot = digits.find('.');
  std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : digits.substr(dot + 1);
  fraction.resize(3, '0');

  // Integer hundredths, rounded half away from zero on the third decimal.
  long long hundredths = std::atoll(whole.c_str()) * 100 + (fraction[0] - '0') * 10 +
                         (fraction[1] - '0') + (fraction[2] >= '5' ? 1 : 0);
  const long long wholePart = hundredths / 100;
  std::string decimals = std::to_string(100 + hundredths % 100).substr(1);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();

  std::string text = wholePart == 0 ? "" : std::to_string(wholePart);
  if (!decimals.empty()) text += "." + decimals;
  if (value < 0 && !text.empty()) text = "-" + text;
  return text;
}

std::string formatLevelTime(float seconds) { return formatHashDotHashHash(seconds) + "s"; }

}  // namespace puzzle
