#pragma once
// The texts the Animal Jam HUD writes.
#include <string>

namespace puzzle {

// "LEVEL " + the displayed number (the level counter + 1).
std::string levelCaption(int currentLevelId);

// A number as the custom format "#.##" writes it: at most two decimals, rounded half away from
// zero, no trailing zeros, no leading zero (0.5 -> ".5", 12 -> "12", 0 -> "").
std::string formatHashDotHashHash(float value);

// The won level's play time: "#.##" followed by "s" (12.345 -> "12.35s").
std::string formatLevelTime(float seconds);

}  // namespace puzzle
