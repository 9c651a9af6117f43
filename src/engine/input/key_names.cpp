/*
 * Maps key and button names to game actions through one fixed table, searched from the top without
 * regard to case. The same table supplies the list of known names, so a new row reaches both.
 */
#include "engine/input/key_names.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {

namespace {

struct KeyBinding {
  const char* name;
  const char* action;
};

constexpr KeyBinding kBindings[] = {
    {"Left", action::kLeft},
    {"A", action::kLeft},
    {"Right", action::kRight},
    {"D", action::kRight},
    {"Up", action::kUp},
    {"W", action::kUp},
    {"Down", action::kDown},
    {"S", action::kDown},
    {"Space", action::kJump},
    {"Left Shift", action::kRun},
    {"Right Shift", action::kRun},
    {"Shift", action::kRun},
    {"Escape", action::kBack},
    {"Esc", action::kBack},
    {"AC Back", action::kBack},
    {"Gamepad A", action::kJump},
    {"Gamepad B", action::kBack},
    {"Gamepad Start", action::kPause},
    {"Gamepad Left Shoulder", action::kRun},
};

bool sameName(std::string_view a, std::string_view b) {
  // Sizes are compared first because this form of std::equal takes no end for b and would read
  // past a shorter one. The casts matter because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string actionForKey(std::string_view keyName) {
  for (const KeyBinding& binding : kBindings)
    if (sameName(binding.name, keyName)) return binding.action;
  return {};
}

const std::vector<std::string>& knownKeyNames() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const KeyBinding& binding : kBindings) out.emplace_back(binding.name);
    return out;
  }();
  return names;
}

}  // namespace engine
