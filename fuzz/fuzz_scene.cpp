// A scene file as the game reads it: validated, and when the validator accepts it, loaded and
// run for a few frames beside the real templates and assets. Accepted means loadable.
#include <cstdint>

#include "app/game.h"
#include "engine/core/clock.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  const std::string scenes = temp.path() + "/scenes";
  fuzz::linkScenes(scenes);
  fuzz::writeFile(scenes + "/Fuzz.json", fuzz::text(data, size));

  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = scenes;
  app::Game game(settings, &clock);
  if (!game.engine().validateScene("Fuzz").empty()) return 0;
  if (!game.boot("Fuzz")) fuzz::fail("the validator accepted a scene that does not load");
  for (int i = 0; i < 3; ++i) {
    clock.advance(1.0 / 60.0);
    game.engine().step();
  }
  return 0;
}
