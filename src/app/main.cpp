// pawprint: the desktop game, the headless play-script runner and the scene validator.
#include <iostream>

#include "app/ads_report.h"
#include "app/colliders_tool.h"
#include "app/command_line.h"
#include "app/launch.h"
#include "app/levels_tool.h"
#include "app/play_script.h"
#include "app/story_verify.h"
#include "app/validate.h"
#include "engine/core/log.h"

#if PAWPRINT_DESKTOP
namespace app {
namespace {
int runWindowFrontEnd(int argc, char** argv) {
  return runDesktopModule(PAWPRINT_DESKTOP_MODULE, argc, argv);
}
}  // namespace
}  // namespace app
#else
// Built with PAWPRINT_DESKTOP=OFF: the play-script runner and the tools only.
namespace app {
namespace {
int runWindowFrontEnd(int, char**) {
  std::cerr << "pawprint: this build has no window (PAWPRINT_DESKTOP=OFF); try play, validate "
               "or levels\n";
  return 1;
}
}  // namespace
}  // namespace app
#endif

// Commands are tried in order, and the one that matches returns its exit code. The window test
// stands ahead of them, so it wins over a headless command such as `play`. A command that fits
// none of the tests reaches the window front end on the last line.
int main(int argc, char** argv) {
  app::CommandLine options;
  // An engaged result means the launch ends here with that exit code; an empty one means options
  // can be used below.
  if (auto exitCode = app::prepareLaunch(argc, argv, options)) return *exitCode;
  // The window, the screenshot and frame-timing modes: the front end that has a window.
  if (options.hasWindowSupport || options.command == "game")
    return app::runWindowFrontEnd(argc, argv);

  if (options.command == "validate" && !options.colliders.empty()) {
    // A value other than `add` or `remove` falls through to Report.
    const auto action = options.colliders == "add"      ? app::CollidersAction::Add
                        : options.colliders == "remove" ? app::CollidersAction::Remove
                                                        : app::CollidersAction::Report;
    // The result is folded to 0 or 1 because POSIX systems keep only the low eight bits of an exit
    // status: a raw 256 would reach the shell as 0 and read as success.
    return app::runCollidersTool(action, options.scenesFolder, options.collidersFile, std::cout) ==
                   0
               ? 0
               : 1;
  }
  if (options.command == "validate")
    return app::validateScenes(options.scenesFolder, std::cout) == 0 ? 0 : 1;

  if (options.command == "story-verify") {
    app::StoryVerifySettings settings;
    settings.scenesFolder = options.scenesFolder;
    settings.arguments = options.files;
    settings.verbose = options.verbose;
    return app::runStoryVerify(settings, std::cout);
  }

  if (options.command == "levels") return app::runLevelsTool(options, std::cout, std::cerr);

  if (options.command == "ads-report") return app::runAdsReport(options, std::cout, std::cerr);

  if (options.command == "play") {
    app::RunnerSettings settings;
    settings.scenesFolder = options.scenesFolder;
    settings.firstScene = options.firstScene;
    settings.dataFolder = options.dataFolder;
    settings.seed = options.seed;
    settings.utcOffsetMinutes = options.utcOffsetMinutes.value_or(0);
    settings.verbose = options.verbose;
    settings.platformSettings = options.platformSettings;
    settings.developer = options.developer;
    if (options.verbose) engine::Log::instance().setEcho(true, engine::LogLevel::Info);
    int passed = 0, failed = 0;
    // The files share one set of settings, but each run makes a host of its own, and a failed
    // script does not stop the rest. One failure is enough for exit code 1: three files with one
    // failing print `2 passed, 1 failed`.
    for (const auto& file : options.files) {
      if (app::runPlayScriptFile(file, settings, std::cout))
        ++passed;
      else
        ++failed;
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
  }
  return app::runWindowFrontEnd(argc, argv);
}
