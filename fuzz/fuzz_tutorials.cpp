// A tutorial data file as the game reads it, checked against the game's own level database.
#include <cstdint>

#include "fuzz_support.h"
#include "puzzle/input/tutorial_data.h"
#include "puzzle/level/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  const std::string file = temp.path() + "/tutorials.json";
  fuzz::writeFile(file, fuzz::text(data, size));

  // The levels are loaded first because the tutorials are checked against them.
  puzzle::LevelDatabase levels;
  if (!levels.readFile(fuzz::sourceScenes() + "/puzzle/levels.json"))
    fuzz::fail("the game's level database does not read");
  puzzle::TutorialDatabase tutorials;
  if (!tutorials.readFile(file, levels)) {
    // Rejection is a normal outcome for random input; only one that lists no fault stops the run.
    if (tutorials.faults().empty()) fuzz::fail("rejected tutorial data names no fault");
    return 0;
  }
  // Results are dropped: fetching steps 0 to StepsCount() - 1 must simply not crash.
  for (const auto& tutorial : tutorials.tutorials)
    for (int i = 0; i < tutorial.StepsCount(); ++i) tutorial.GetStep(i);
  return 0;
}
