#pragma once
// The game as one object: an engine with every game type registered, the player's store in the
// profile folder, and the first scene. The desktop front end and the headless runner both drive
// it, so they play the very same game.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/engine.h"

namespace app {

struct GameSettings {
  std::string scenesFolder = "scenes";
  std::string dataFolder;             // the profile's folder; empty: an in-memory store
  std::string firstScene = "Splash";  // the start-up scene, with the ad layer
  uint64_t seed = 1;
  std::optional<int> localOffsetMinutes;  // unset: the machine's own time zone
  // Stand-in behaviours (ad fill, consent...) known before any scene loads.
  std::map<std::string, std::string> platformSettings;
  bool developer = false;           // --developer: the developer's tools are shown
  bool openLinksInBrowser = false;  // web links go to the system browser (else to the log)
};

// The profile folder: $XDG_DATA_HOME/pawprint/<profile> (or ~/.local/share/...). Empty with
// `error` set for a profile name that could leave that folder.
std::string profileFolder(const std::string& profile, std::string& error);

class Game {
 public:
  Game(GameSettings settings, engine::Clock* clock);
  ~Game();

  engine::Engine& engine() { return *engine_; }
  const GameSettings& settings() const { return settings_; }
  // Loads the first scene (or `scene`); false when it has faults.
  bool boot(const std::string& scene = "");
  // Quits: every object gets its callbacks and the store is flushed.
  void quit();

 private:
  GameSettings settings_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
