// A script as the script core reads it before anything runs: split into words, every command
// and number checked. Play scripts and window scripts share this core, so each input is read
// as both: on the headless host of `pawprint play` and on a host of the window's kind, which
// refuses the headless-only commands. Nothing runs, so the window host needs no window.
#include <cstdint>
#include <sstream>

#include "../tests/support/window_like_host.h"
#include "app/play_script.h"
#include "app/script/script_runner.h"
#include "fuzz_support.h"

namespace {

void load(app::script::ScriptHost& host, const std::string& text, const char* name) {
  std::ostringstream out;
  app::script::ScriptRunner runner(host, out);
  if (!runner.load(text, name) && out.str().empty())
    fuzz::fail(std::string("a rejected ") + host.kind() + " names no fault");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  const std::string text(fuzz::text(data, size));
  fuzz::TempFolder temp;
  app::RunnerSettings settings;
  settings.scenesFolder = fuzz::sourceScenes();
  settings.dataFolder = temp.path();
  app::HeadlessHost headless(settings);
  load(headless, text, "fuzz.play");
  app::WindowLikeHost window;
  load(window, text, "fuzz.script");
  return 0;
}
