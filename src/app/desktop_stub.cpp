#include <iostream>

#include "app/desktop.h"

namespace app {

// Until the window front end is built, the game runs headless only.
bool desktopAvailable() { return false; }

int runDesktop(const CommandLine&) {
  std::cerr << "pawprint: this build has no window front end; try `pawprint play FILE`\n";
  return 1;
}

}  // namespace app
