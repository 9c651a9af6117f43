// An asset catalog file as the game reads it at start-up, alone in the catalog folder, with the
// data files its level and tutorial databases name read as the game reads them on first use.
#include <cstdint>
#include <filesystem>

#include "app/game.h"
#include "engine/core/clock.h"
#include "fuzz_support.h"
#include "puzzle/input/tutorial_data.h"
#include "puzzle/level/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  const std::string scenes = temp.path() + "/scenes";
  std::filesystem::create_directories(scenes + "/assets");
  std::filesystem::create_directory_symlink(fuzz::sourceScenes() + "/puzzle", scenes + "/puzzle");
  fuzz::writeFile(scenes + "/assets/fuzz.json", fuzz::text(data, size));

  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = scenes;
  app::Game game(settings, &clock);
  for (const auto& [name, asset] : game.engine().assets().all()) {
    if (auto* levels = dynamic_cast<puzzle::LevelDatabase*>(asset.get()))
      levels->ensureLoaded(scenes);
    else if (auto* tutorials = dynamic_cast<puzzle::TutorialDatabase*>(asset.get()))
      tutorials->ensureLoaded(scenes);
  }
  return 0;
}
