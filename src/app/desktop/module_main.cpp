// The window front end's entry: the binary loads this module and hands it the command line.
#include "app/desktop/desktop.h"
#include "app/launch.h"

extern "C" __attribute__((visibility("default"))) int pawprintDesktopMain(int argc, char** argv) {
  app::CommandLine options;
  if (auto exitCode = app::prepareLaunch(argc, argv, options)) return *exitCode;
  if (options.hasWindowSupport) return app::desktopAvailable() ? 0 : 1;
  return app::runDesktop(options);
}
