// A level database file as `pawprint levels verify` reads it: read, and every level it accepts
// checked and solved.
#include <cstdint>

#include "fuzz_support.h"
#include "puzzle/level/level_checks.h"
#include "puzzle/level/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  const std::string file = temp.path() + "/levels.json";
  fuzz::writeFile(file, fuzz::text(data, size));

  puzzle::LevelDatabase database;
  if (!database.readFile(file)) {
    if (database.faults().empty()) fuzz::fail("a rejected level database names no fault");
    return 0;
  }
  for (const auto& level : database.levels) puzzle::checkLevel(level);
  return 0;
}
