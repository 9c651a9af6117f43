/*
 * Cuts a script line into words and turns words into bounded numbers. splitWords does the cutting,
 * and the three parsers then accept a word as a whole or not at all. Decimals are measured against
 * a hand-written grammar before the C library converts them, which keeps out forms strtod would
 * take, such as hex, inf and leading blanks. Failure is a false return: the parsers leave their
 * output untouched, while splitWords may leave the words read so far.
 */
#include "app/script/script_words.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app::script {

namespace {
constexpr size_t kLongestNumber = 32;
constexpr double kHundredYears = 100.0 * 366 * 86400;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Length of the number at the start of `text` by the grammar [+-]?(d+(.d*)?|.d+)([eE][+-]?d+)?,
// or 0 when there is none.
size_t numberLength(const std::string& text, size_t from, bool allowSign, bool allowExponent) {
  size_t i = from;
  if (allowSign && i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // A sign or dot alone is no number: "-." gives 0, while "5." and ".5" both count.
  if (digits == 0) return 0;
  if (allowExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t exponentDigits = 0;
    while (j < text.size() && isDigit(text[j])) ++j, ++exponentDigits;
    // An exponent mark without digits spoils the whole number instead of ending it early, so "3e+"
    // gives 0, not 1.
    if (exponentDigits == 0) return 0;
    i = j;
  }
  return i - from;
}

bool convert(const std::string& text, double& value) {
  if (text.size() > kLongestNumber) return false;
  // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // ERANGE covers overflow and underflow alike: "1e-400" is not a usable zero.
  if (errno == ERANGE || *end != '\0' || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}
}  // namespace

bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  // Checked over the whole line first, so a control character fails it even inside quotes or a
  // comment.
  for (char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') {
      error = "a control character in the line";
      return false;
    }
  }
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # counts here only where a word would begin; in a#b it stays part of the word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        // The escaped character is taken as it stands, so \n inside quotes gives the letter n.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        word += line[i++];
    }
    // An empty pair of quotes still adds a word, the empty one.
    words.push_back(word);
  }
  return true;
}

bool parseNumber(const std::string& text, double& value) {
  if (text.empty() || numberLength(text, 0, true, true) != text.size()) return false;
  return convert(text, value);
}

bool parseWhole(const std::string& text, long long minimum, long long maximum, long long& value) {
  // Twenty characters hold a sign and the 19 digits of the largest long long.
  if (text.empty() || text.size() > 20) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (!isDigit(text[j])) return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

bool parseDuration(const std::string& text, double& seconds) {
  if (text.size() < 3 || text.size() > 64 || (text[0] != '+' && text[0] != '-')) return false;
  const double sign = text[0] == '-' ? -1 : 1;
  double total = 0;
  size_t i = 1;
  // "+1h30m" adds 1 * 3600 and 30 * 60 for 5400. Parts may repeat or come in any order.
  while (i < text.size()) {
    // The one sign in front covers the whole sum, so "+1h-30m" fails here.
    const size_t length = numberLength(text, i, false, false);
    if (length == 0) return false;
    double number = 0;
    if (!convert(text.substr(i, length), number)) return false;
    i += length;
    std::string unit;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) unit += text[i++];
    if (unit == "d")
      total += number * 86400;
    else if (unit == "h")
      total += number * 3600;
    else if (unit == "m")
      total += number * 60;
    else if (unit == "s")
      total += number;
    else if (unit == "ms")
      total += number / 1000;
    else
      return false;
    // Parts are never negative, so the total cannot come back under the limit later.
    if (total > kHundredYears) return false;
  }
  seconds = sign * total;
  return true;
}

}  // namespace app::script
