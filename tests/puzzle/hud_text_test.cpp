// The HUD's texts: the level caption and the won level's play time in the "#.##" form.
#include "puzzle/hud/hud_text.h"

#include <gtest/gtest.h>

namespace puzzle {
namespace {

TEST(HudText, LevelCaptionShowsTheCounterPlusOne) {
  EXPECT_EQ(levelCaption(0), "LEVEL 1");
  EXPECT_EQ(levelCaption(6), "LEVEL 7");
}

TEST(HudText, PlayTimeIsHashDotHashHashThenSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {
      {12.345f, "12.35s"},  // rounds the written value, not its binary neighbour 12.34499...
      {12.344f, "12.34s"},   {12.3f, "12.3s"},     {12.0f, "12s"},   {0.5f, ".5s"},
      {0.0f, "s"},           {0.004f, "s"},        {0.005f, ".01s"}, {9.999f, "10s"},
      {125.125f, "125.13s"}, {3600.1f, "3600.1s"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLevelTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace puzzle
