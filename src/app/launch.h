#pragma once
// What every front end of the `pawprint` binary does first, and the hand-over to the window
// front end, which lives in a module of its own (see runDesktopModule).
#include <optional>

#include "app/command_line.h"

namespace app {

// The command line read and checked, --help answered, the game's types registered and the
// scenes folder defaulted: nothing to go on, or the exit code when the run ends here.
std::optional<int> prepareLaunch(int argc, char** argv, CommandLine& options);

// The window front end (SDL, OpenGL, sound and the few dozen libraries they bring) is a module
// next to the binary, loaded only when a window is wanted: the play-script runner and the tools
// start without them. The module is handed the same command line; its exit code is returned.
inline constexpr const char* desktopMainSymbol = "pawprintDesktopMain";
using DesktopMain = int (*)(int argc, char** argv);
int runDesktopModule(const char* moduleFileName, int argc, char** argv);

}  // namespace app
