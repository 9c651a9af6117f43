// Line breaking of labels: where lines end, and that a long label is measured once through.
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::ui {
namespace {

// Every character 10 pixels wide, no kerning.
int fixedAdvance(char32_t, char32_t) { return 10; }

std::vector<std::string> lines(const std::string& text, int width, size_t maxLines = 100,
                               bool* complete = nullptr) {
  std::vector<std::string> out;
  for (const TextLine& line : breakLines(text, width, maxLines, fixedAdvance, complete))
    out.push_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

TEST(TextLayout, LinesBreakAtNewlinesAndAtSpacesThatWouldOverflow) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"hello world", 60, {"hello", "world"}},
      {"hello world", 0, {"hello world"}},
      {"hello world", 110, {"hello world"}},
      {"a b c", 30, {"a b", "c"}},
      {"abcdefghij", 35, {"abc", "def", "ghi", "j"}},  // a word longer than the box is cut
      {"a\nb\n\nc", 100, {"a", "b", "", "c"}},
      {"h\xC3\xA9llo w\xC3\xB6rld", 60, {"h\xC3\xA9llo", "w\xC3\xB6rld"}},  // é and ö stay whole
      {"ab\xFF"
       "cd",
       30,
       {"ab\xFF", "cd"}},  // a stray byte is one character
      {"", 50, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width), c.lines) << c.text;
}

TEST(TextLayout, StopsAtTheLineLimitAndSaysTheTextDidNotFit) {
  bool complete = true;
  EXPECT_EQ(lines("a b c d", 10, 2, &complete), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(complete);
  EXPECT_EQ(lines("a b", 10, 2, &complete), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(complete);
}

TEST(TextLayout, ALongLabelIsMeasuredOnceThrough) {
  // 10,000 characters in a box a few characters wide: every character is measured once, and once
  // more when it starts a line, however the lines fall.
  for (const std::string& text : {std::string(10000, 'x'), [] {
                                    std::string words;
                                    while (words.size() < 10000) words += "paw print ";
                                    return words;
                                  }()}) {
    size_t measured = 0;
    auto counting = [&](char32_t, char32_t) {
      ++measured;
      return 10;
    };
    bool complete = false;
    const auto broken = breakLines(text, 45, 100000, counting, &complete);
    EXPECT_TRUE(complete);
    EXPECT_GT(broken.size(), 2000u);
    EXPECT_LE(measured, text.size() + broken.size()) << "measured " << measured << " times";
  }
}

}  // namespace
}  // namespace engine::ui
