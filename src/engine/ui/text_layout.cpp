/*
 * Breaks text into lines in one pass and judges whether the result fits a box. layOutText derives
 * the limits and calls breakLines, which decodes one code point at a time and asks the caller's
 * function for its advance. Lines are byte ranges into the caller's text, so they mean nothing
 * without it.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace engine::ui {

char32_t decodeUtf8(std::string_view text, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  length = 1;
  if (lead < 0x80) return lead;
  // C0 and C1 could only start overlong forms, and F5 upwards would exceed U+10FFFF. Those and
  // stray continuation bytes get 0.
  const size_t need = lead >= 0xC2 && lead < 0xE0   ? 2
                      : lead >= 0xE0 && lead < 0xF0 ? 3
                      : lead >= 0xF0 && lead < 0xF5 ? 4
                                                    : 0;
  // On failure length stays 1, so decoding resumes at the very next byte and the caller always
  // advances.
  if (need == 0 || i + need > text.size()) return 0xFFFD;
  // Keeps the payload bits of the lead byte: for C3 A9 it leaves 3, and the loop makes (3 << 6) |
  // 0x29 = 0xE9.
  char32_t c = lead & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (need == 3 && c < 0x800) || (need == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  length = need;
  return c;
}

std::vector<TextLine> breakLines(std::string_view text, int maxWidth, size_t maxLines,
                                 const AdvanceOf& advance, bool* complete) {
  std::vector<TextLine> lines;
  TextLine line;
  char32_t previous = 0;
  // The last space of the line: the line can end before it and go on after it.
  bool hasBreak = false;
  size_t breakAt = 0;
  int widthBeforeBreak = 0, widthSinceBreak = 0;
  auto finish = [&](size_t end, int width) {
    line.end = end;
    line.width = width;
    lines.push_back(line);
  };
  size_t i = 0;
  while (i < text.size() && lines.size() < maxLines) {
    size_t length = 1;
    const char32_t c = decodeUtf8(text, i, length);
    if (c == '\n') {
      finish(i, line.width);
      line = TextLine{i + 1, i + 1, 0};
      previous = 0;
      hasBreak = false;
      i += length;
      continue;
    }
    int w = advance(previous, c);
    // Spaces may hang over the edge instead of wrapping. The last test keeps at least one
    // character on each line, so a very narrow width cannot stall the loop.
    if (maxWidth > 0 && c != ' ' && line.width + w > maxWidth && i > line.begin) {
      if (hasBreak) {
        finish(breakAt, widthBeforeBreak);
        // The word begun after the space moves down with its measured width. At 10 pixels a
        // character and a limit of 80, "hello world" breaks at the "r": the first line is 50 wide
        // and the next starts with 20 for "wo".
        line = TextLine{breakAt + 1, breakAt + 1, widthSinceBreak};
      } else {
        finish(i, line.width);
        line = TextLine{i, i, 0};
      }
      hasBreak = false;
      if (lines.size() >= maxLines) break;
      // A character that now opens the line is measured again, without kerning against the one
      // before it.
      if (line.begin == i) w = advance(0, c);
    }
    if (c == ' ') {
      hasBreak = true;
      breakAt = i;
      widthBeforeBreak = line.width;
      widthSinceBreak = 0;
    } else {
      widthSinceBreak += w;
    }
    line.width += w;
    previous = c;
    i += length;
  }
  // The last line needs a free slot too, so "a" plus a newline is incomplete with maxLines 1.
  // Empty text gives one empty line.
  const bool whole = i >= text.size() && lines.size() < maxLines;
  if (whole) finish(text.size(), line.width);
  if (complete) *complete = whole;
  return lines;
}

TextBlock layOutText(std::string_view text, int boxWidth, int lineSkip, const AdvanceOf& advance) {
  TextBlock block;
  // Prevents a division by zero below; a skip of 40 allows 4096 / 40 = 102 lines.
  lineSkip = std::max(1, lineSkip);
  const size_t maxLines = static_cast<size_t>(std::max(1, kMaxTextPixels / lineSkip));
  block.lines = breakLines(text, boxWidth > 0 ? std::min(boxWidth, kMaxTextPixels) : kMaxTextPixels,
                           maxLines, advance, &block.complete);
  for (const TextLine& line : block.lines) block.width = std::max(block.width, line.width);
  block.height = static_cast<int>(block.lines.size()) * lineSkip;
  return block;
}

bool fitsBox(const TextBlock& block, int boxWidth, int boxHeight) {
  // A box side of 0 or less sets no limit. A height of 100 accepts a block of 110 but not 120.
  return block.complete && (boxWidth <= 0 || block.width <= boxWidth) &&
         (boxHeight <= 0 || block.height <= boxHeight * 1.15);
}

}  // namespace engine::ui
