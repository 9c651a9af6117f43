#pragma once
// The real Animal Jam scene "Game" on a virtual clock: boot, let time pass, wait for a state,
// and the pieces the board tests reach for.
#include <functional>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/level/level_solver.h"
#include "puzzle/settings/prefs_settings.h"

namespace puzzle::testing {

inline std::string gameScenes() { return std::string(PAWPRINT_SOURCE_DIR) + "/scenes"; }

class PuzzleGame {
 public:
  // `prefs` run on the fresh store before the scene loads (a saved level, coins...).
  explicit PuzzleGame(std::function<void(engine::KeyValueStore&)> prefs = {},
                      const std::string& scenes = gameScenes()) {
    app::GameSettings settings;
    settings.scenesFolder = scenes;
    settings.firstScene = "Game";
    game_ = std::make_unique<app::Game>(settings, &clock_);
    if (prefs) prefs(engine().store());
    booted_ = game_->boot();
  }

  bool booted() const { return booted_; }
  engine::Engine& engine() { return game_->engine(); }

  void frame() {
    clock_.advance(1.0 / 60.0);
    engine().step();
  }
  void play(double seconds) {
    const double until = engine().time().time + seconds - 1e-6;
    while (engine().time().time < until) frame();
  }
  // Runs frames until `done` holds or `seconds` of game time have passed; false on time out.
  bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    const double until = engine().time().time + seconds;
    while (!done()) {
      if (engine().time().time > until) return false;
      frame();
    }
    return true;
  }

  // From the start title to a board whose animals have come in.
  void startPlaying() {
    play(2.0);
    GameController::StartGame();
    play(1.5);
  }

  static MovableController* animal(int dataIndex) {
    return LevelObjectsSpawner::FindByDataIndex(dataIndex);
  }
  static int coins() { return PrefsSettings::GetInt(PrefsSettings::Key::CoinsCountID); }
  static EnvironmentController* environment() { return LevelController::Environment(); }

  // Sends the animal of record `dataIndex` that way, as a swipe would.
  static void move(int dataIndex, BoardDirection direction) {
    if (MovableController* a = animal(dataIndex)) a->TryMove(swipeFor(direction));
  }

 private:
  engine::VirtualClock clock_;
  std::unique_ptr<app::Game> game_;
  bool booted_ = false;
};

// Stores the level to start at (its index and the count of levels played).
inline std::function<void(engine::KeyValueStore&)> atLevel(int index, int coins = 0) {
  return [index, coins](engine::KeyValueStore& store) {
    store.SetInt("settings_ActualLevelID", index);
    store.SetInt("settings_CurrentLevelID", index);
    store.SetInt("settings_CoinsCountID", coins);
  };
}

}  // namespace puzzle::testing
