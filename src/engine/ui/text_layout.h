#pragma once
// Line breaking for labels; the renderer measures the glyphs. Every character is measured once
// and no line is measured again, so the time grows with the length of the text: a label of
// 10,000 characters costs what ten of 1,000 do.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace engine::ui {

struct TextLine {
  size_t begin = 0, end = 0;  // bytes [begin, end) of the text, without the break itself
  int width = 0;              // pixels, from the advances
};

// The pen advance of `c` after `previous` (0 at the start of a line), kerning included.
using AdvanceOf = std::function<int(char32_t previous, char32_t c)>;

// Breaks `text` at newlines, and at spaces where a line would grow past `maxWidth` pixels (a word
// longer than that is cut between characters; no limit when `maxWidth` <= 0). Stops after
// `maxLines` lines; `complete` tells whether the whole text fitted in them.
std::vector<TextLine> breakLines(std::string_view text, int maxWidth, size_t maxLines,
                                 const AdvanceOf& advance, bool* complete = nullptr);

// A text laid out in a box as the renderer draws it: wrapped to the box width (no wider than
// `maxPixels`, the largest page a GPU takes), lines `lineSkip` pixels apart, at most as many
// lines as fit `maxPixels`.
struct TextBlock {
  std::vector<TextLine> lines;
  int width = 0, height = 0;  // pixels, from the advances
  bool complete = true;
};
constexpr int kMaxTextPixels = 4096;
TextBlock layOutText(std::string_view text, int boxWidth, int lineSkip, const AdvanceOf& advance);
// Drawn at its own size: the whole text within the box's width and its height (with 15% leeway
// for the line spacing below the last line). Otherwise the renderer shrinks it.
bool fitsBox(const TextBlock& block, int boxWidth, int boxHeight);

// The code point at byte `i` and the bytes it takes (a byte that is not UTF-8 counts as U+FFFD).
char32_t decodeUtf8(std::string_view text, size_t i, size_t& length);

}  // namespace engine::ui
