#pragma once
// LevelController: the level being played, the board environment it is played on, and the win
// when the last animal has left. Static, run on the scene object that carries it (its routines
// belong to that object).
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/routine/routine.h"
#include "puzzle/level/level_data.h"

namespace engine {
class Transform;
}

namespace puzzle {

class EnvironmentController;
class MovableController;

class LevelController : public engine::Component {
 public:
  // Where the animals on the board hang while they play, each named "Animal" and the index of
  // its record in the level ("Animals/Animal0"), so a finger (or a script) finds each by name.
  // Without it they stay in their pools.
  engine::Transform* animals = nullptr;

  static LevelController* instance();
  static EnvironmentController* Environment();
  static const Level* CurrentLevel() { return state().currentLevel; }
  static bool isReplaying() { return state().isReplaying; }

  static void Init();
  static void InitLevel(const Level* level);
  static void InitLevelWithLogo(const Level* level);
  static void InitLevelWithTransition(const Level* level);
  static void LoadObstaclesAndCars();
  static void DestroyLevel();
  static void ReplayLevel();
  static void MovableFinished(MovableController* movable);
  static void FinishLevel();
  static void ResetEnvironment();
  static engine::Vec3 GetFinishPosition(engine::Transform* roadTransform);
  static bool IsOtherFinishingMovableClose(const MovableController* current);
  // Input back on and the level's tutorial, a second after the animals come in.
  static void EnableInputAfterSpawn();
  // Bumps of animals into something since the level (or its replay) began: a win without any
  // is perfect.
  static int Bumps() { return state().bumps; }
  static void CountBump() { ++state().bumps; }

  void onCreated() override;
  void onDestroyed() override;

 private:
  engine::Routine Replay();

  // What the statics work on, kept by the running engine.
  struct State {
    const Level* currentLevel = nullptr;
    bool isReplaying = false;
    engine::RoutineHandle replayRoutine;
    engine::Ref<EnvironmentController> environment;
    int bumps = 0;
  };
  static State& state();
};

}  // namespace puzzle
