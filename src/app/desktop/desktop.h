#pragma once
#include "app/command_line.h"

namespace app {

// True when this build has the window front end and a display to open it on.
bool desktopAvailable();
// Runs the game in a window until the player quits; the exit code.
int runDesktop(const CommandLine& options);

}  // namespace app
