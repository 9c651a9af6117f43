#pragma once
// `pawprint story verify [MODE] [LEVEL]`: plays every story level (or one mode, or one level)
// from a fresh profile through its walkthrough with the player's own input, headless and faster
// than real time, and prints one line per level: completed or not, the game seconds it took and
// the cutscenes, dialogues and focus shots met. A level with a skippable cutscene is played a
// second time skipping each cutscene; a level with fail steps is played once more to its fail
// panel.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct StoryVerifySettings {
  std::string scenesFolder = "scenes";
  std::vector<std::string> arguments;  // [MODE] [LEVEL]
  bool verbose = false;                // print each step as it runs
};

// 0 when every level played completed; 1 naming the first that did not; 2 for bad arguments.
int runStoryVerify(const StoryVerifySettings& settings, std::ostream& out);

}  // namespace app
