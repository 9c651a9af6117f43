#include "app/launch.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/game_types.h"

namespace app {

std::optional<int> prepareLaunch(int argc, char** argv, CommandLine& options) {
  std::string error;
  if (!parseCommandLine(argc, argv, options, error)) {
    std::cerr << "pawprint: " << error << "\n" << usage();
    return 2;
  }
  if (options.help) {
    std::cout << helpText(options);
    return 0;
  }
  registerGameTypes();  // the stand-ins' settings are known from here on
  if (!checkPlatformSettings(options, error)) {
    std::cerr << "pawprint: " << error << "\n";
    return 2;
  }
  if (options.scenesFolder.empty()) options.scenesFolder = PAWPRINT_SOURCE_DIR "/scenes";
  return std::nullopt;
}

int runDesktopModule(const char* moduleFileName, int argc, char** argv) {
  // Beside the binary that runs, wherever it was started from.
  std::error_code ec;
  const auto binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string path =
      ((ec ? std::filesystem::path(argv[0]) : binary).parent_path() / moduleFileName).string();
  // Never unloaded: the window front end runs until the process ends.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::cerr << "pawprint: the window front end cannot be loaded: " << dlerror() << "\n";
    return 1;
  }
  auto desktopMain = reinterpret_cast<DesktopMain>(dlsym(module, desktopMainSymbol));
  if (!desktopMain) {
    std::cerr << "pawprint: " << path << " is not the window front end (no " << desktopMainSymbol
              << ")\n";
    return 1;
  }
  return desktopMain(argc, argv);
}

}  // namespace app
