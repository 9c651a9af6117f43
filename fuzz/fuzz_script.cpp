// A script as the script core reads it before anything runs: split into words, every command
// and number checked. Play scripts and window scripts share this core (a window script only
// also refuses the headless-only commands), so this one target serves both.
#include <cstdint>
#include <sstream>

#include "app/play_script.h"
#include "app/script/script_runner.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  app::RunnerSettings settings;
  settings.scenesFolder = fuzz::sourceScenes();
  settings.dataFolder = temp.path();
  app::HeadlessHost host(settings);
  std::ostringstream out;
  app::script::ScriptRunner runner(host, out);
  if (!runner.load(std::string(fuzz::text(data, size)), "fuzz.play") && out.str().empty())
    fuzz::fail("a rejected script names no fault");
  return 0;
}
