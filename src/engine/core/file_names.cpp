/*
 * Checks names byte by byte and returns the reason for a refusal as text, with an empty string
 * meaning the name passed. relativePathFault() splits at '/' and puts each part through
 * fileNameFault(), so both apply the same rules. printable() shares the same UTF-8 and control
 * tests, but escapes what fails instead of refusing it.
 */
#include "engine/core/file_names.h"

#include <cstdio>

namespace engine {

namespace {

constexpr size_t kMaxNameBytes = 255;  // what Linux and macOS file systems take

// The length of the UTF-8 sequence at `i`, or 0 when it is not one.
size_t utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong forms, so
  // neither range is accepted as a lead.
  size_t length = lead < 0x80                   ? 1
                  : lead >= 0xC2 && lead < 0xE0 ? 2
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xF0 && lead < 0xF5 ? 4
                                                : 0;
  // Has to come before the continuation bytes are read, or a sequence cut off at the end would be
  // read past the text.
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // Overlong forms, UTF-16 halves and values past U+10FFFF.
  if (length == 3 &&
      ((lead == 0xE0 && byte(i + 1) < 0xA0) || (lead == 0xED && byte(i + 1) >= 0xA0)))
    return 0;
  if (length == 4 &&
      ((lead == 0xF0 && byte(i + 1) < 0x90) || (lead == 0xF4 && byte(i + 1) >= 0x90)))
    return 0;
  return length;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string fileNameFault(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.size() > kMaxNameBytes)
    return "it is longer than " + std::to_string(kMaxNameBytes) + " bytes";
  if (name.find_first_of("/\\:") != std::string_view::npos) return "it has a '/', '\\' or ':'";
  // Matches anywhere in the name, so "a..b" is refused as well as "..".
  if (name.find("..") != std::string_view::npos) return "it has \"..\"";
  if (name == ".") return "it is \".\"";
  for (size_t i = 0; i < name.size();) {
    // Tested separately because control characters are valid one-byte UTF-8.
    if (isControl(static_cast<unsigned char>(name[i]))) return "it has a control character";
    const size_t length = utf8Length(name, i);
    if (length == 0) return "it is not UTF-8 text";
    i += length;
  }
  return {};
}

std::string relativePathFault(std::string_view path) {
  if (path.empty()) return "it is empty";
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    // For the last part slash is npos, and substr cuts the oversized count to what is left. "a//b"
    // gives "a", then an empty part, which is refused.
    const std::string_view part = path.substr(start, slash - start);
    if (std::string fault = fileNameFault(part); !fault.empty())
      return part.empty() ? "it has an empty part (a leading, doubled or trailing '/')" : fault;
    if (slash == std::string_view::npos) return {};
    start = slash + 1;
  }
}

std::string printable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = isControl(c) ? 0 : utf8Length(text, i);
    if (length == 0) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
      // Moves one byte only, so good text after a broken byte survives: 'a', 0xFF, 'b' prints as
      // a\xFFb.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace engine
