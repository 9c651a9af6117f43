/*
 * Looks up the shader number of an icon name, with aliases sharing one number: "gear" and
 * "settings" both give 9.
 */
#include "render/icons.h"

#include <map>

namespace render {

int iconNumber(const std::string& name) {
  // Built on the first call and kept. Numbers start at 1 because 0 means unknown, and each must
  // match the shape the shader draws for it.
  static const std::map<std::string, int> numbers = {
      {"circle", 1},         {"ring", 2},      {"star", 3},          {"heart", 4},
      {"coin", 5},           {"lock", 6},      {"play", 7},          {"pause", 8},
      {"gear", 9},           {"settings", 9},  {"home", 10},         {"back", 11},
      {"arrow-left", 11},    {"forward", 12},  {"arrow-right", 12},  {"close", 13},
      {"cross", 13},         {"check", 14},    {"plus", 15},         {"paw", 16},
      {"cat", 17},           {"video", 18},    {"ad", 18},           {"gift", 19},
      {"sound", 20},         {"speaker", 20},  {"music", 21},        {"trophy", 22},
      {"restart", 23},       {"retry", 23},    {"info", 24},         {"next", 25},
      {"chevron-right", 25}, {"previous", 26}, {"chevron-left", 26}, {"menu", 27},
      {"bars", 27},          {"person", 28},   {"character", 28},    {"triangle", 29}};
  auto it = numbers.find(name);
  // Matching is exact, so "Star" gives 0 while "star" gives 3.
  return it == numbers.end() ? 0 : it->second;
}

}  // namespace render
