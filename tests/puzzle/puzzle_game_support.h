#pragma once
// The real Animal Jam scene "Game" on a virtual clock: boot, let time pass, wait for a state,
// and the pieces the board tests reach for.
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// A copy of the game's scenes folder whose level database holds the given levels (a JSON list)
// over the shipped element kinds: Pig 1x2, Cow 1x3, Bear 2x2; Tree, HayBale, Pond, Gate.
class FixtureScenes {
 public:
  explicit FixtureScenes(const std::string& levels) {
    static int made = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("pawprint-puzzle-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(gameScenes(), folder_, std::filesystem::copy_options::recursive);
    std::ofstream(folder_ / "puzzle" / "levels.json") << R"({
      "movableObjects": [
        {"name": "Pig", "shopIndex": 0, "fieldElement": {"size": [1, 2]}},
        {"name": "Cow", "shopIndex": 1, "fieldElement": {"size": [1, 3]}},
        {"name": "Bear", "shopIndex": 2, "fieldElement": {"size": [2, 2]}}],
      "obstacles": [
        {"name": "Tree", "shopIndex": 0, "fieldElement": {"size": [1, 1]}},
        {"name": "HayBale", "shopIndex": 1, "fieldElement": {"size": [1, 1]}},
        {"name": "Pond", "shopIndex": 2, "fieldElement": {"size": [2, 2]}},
        {"name": "Gate", "shopIndex": 3, "isMoving": true, "fieldElement": {"size": [1, 1]}}],
      "levels": )" + levels + "}";
    // The tutorials name shipped levels; the fixture has none.
    std::ofstream(folder_ / "puzzle" / "tutorials.json") << R"({"tutorials": []})";
  }
  ~FixtureScenes() { std::filesystem::remove_all(folder_); }
  std::string path() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

class PuzzleGame {
 public:
  // `prefs` run on the fresh store before the scene loads (a saved level, coins...);
  // `developer`: as `pawprint --developer` runs it.
  explicit PuzzleGame(std::function<void(engine::KeyValueStore&)> prefs = {},
                      const std::string& scenes = gameScenes(), bool developer = false) {
    app::GameSettings settings;
    settings.scenesFolder = scenes;
    settings.firstScene = "Game";
    settings.developer = developer;
    game_ = std::make_unique<app::Game>(settings, &clock_);
    if (prefs) prefs(engine().store());
    booted_ = game_->boot();
    if (booted_) frame();  // the scene's first-frame calls set the level up
  }

  bool booted() const { return booted_; }
  engine::Engine& engine() { return game_->engine(); }

  // Frames of 1/60 s unless told otherwise: the display's rate of a 120 or 144 Hz screen.
  void setFrameRate(double hz) { frameSeconds_ = 1.0 / hz; }
  void frame() {
    clock_.advance(frameSeconds_);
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
  double frameSeconds_ = 1.0 / 60.0;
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
