// A play script as `pawprint play` runs it: the real game on its own scenes, the profile in the
// temporary folder.
#include <cstdint>
#include <sstream>

#include "app/play_script.h"
#include "fuzz_support.h"
#include "platform/platform_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  // `platform KEY VALUE` before `boot` changes settings held for the whole process.
  const auto platformDefaults = platform::PlatformSettings::declarations();
  fuzz::TempFolder temp;
  app::RunnerSettings settings;
  settings.scenesFolder = fuzz::sourceScenes();
  settings.dataFolder = temp.path();
  std::ostringstream out;
  {
    app::ScriptRunner runner(settings, out);
    runner.run(std::string(fuzz::text(data, size)), "fuzz.play");
  }
  platform::PlatformSettings::declarations() = platformDefaults;
  return 0;
}
