#pragma once
// The command line of `pawprint`: the game (default), `play FILE...`, `validate`, `levels ...`,
// `story verify [MODE] [LEVEL]`, `ads report`.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  std::string command = "game";  // game | play | validate | levels | story-verify | ads-report
  std::string scenesFolder;
  std::string profile = "default";
  std::string dataFolder;             // overrides the profile folder
  std::string firstScene = "Splash";  // the start-up scene, with the ad layer
  uint64_t seed = 1;
  bool seedGiven = false;
  std::optional<int> utcOffsetMinutes;  // the local time zone, so dates can be pinned
  bool verbose = false;
  bool developer = false;  // show the developer's tools (never in a player's build)
  bool json = false;       // ads report: for tools
  bool help = false;       // --help: print the help of the command and quit
  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false;
  std::string screenshot;  // render a frame to this PNG and quit
  double screenshotAfter = 1.0;
  std::string script;   // drive the desktop game with a play script
  int benchFrames = 0;  // > 0: time this many frames of benchScene and print the medians
  std::string benchScene;
  bool hasWindowSupport = false;
  // --platform KEY=VALUE: stand-in behaviours, checked against the known keys once the game's
  // types are registered (checkPlatformSettings).
  std::map<std::string, std::string> platformSettings;
  std::vector<std::string> files;
  // validate --colliders report | add FILE | remove FILE (colliders_tool.h)
  std::string colliders;
  std::string collidersFile;
};

// False with `error` naming the flag at fault.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
std::string usage();
// What --help prints: the usage, and for `play` every script command and expectation.
std::string helpText(const CommandLine& options);
// False with `error` when a --platform setting names an unknown key or a value it does not take.
bool checkPlatformSettings(const CommandLine& options, std::string& error);

}  // namespace app
