// A template file as the game reads it: validated, and when the validator accepts it,
// instantiated into a running engine for a few frames. Its children may name the real templates.
#include <cstdint>

#include "app/game.h"
#include "engine/core/clock.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  const std::string scenes = temp.path() + "/scenes";
  fuzz::linkScenes(scenes, true);
  fuzz::writeFile(scenes + "/templates/Fuzz.json", fuzz::text(data, size));

  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = scenes;
  app::Game game(settings, &clock);
  if (!game.engine().validateTemplate("Fuzz").empty()) return 0;
  if (!game.engine().instantiate("Fuzz"))
    fuzz::fail("the validator accepted a template that does not instantiate");
  for (int i = 0; i < 3; ++i) {
    clock.advance(1.0 / 60.0);
    game.engine().step();
  }
  return 0;
}
