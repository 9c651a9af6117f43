// A window script (`pawprint --script`) as the desktop front end reads it: every line is checked
// before anything runs.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "render/window_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  render::WindowScript script;
  std::string error;
  if (!script.parse(std::string(fuzz::text(data, size)), "fuzz.script", error) && error.empty())
    fuzz::fail("a rejected window script names no fault");
  return 0;
}
