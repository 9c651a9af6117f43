#pragma once
// LevelObjectsSpawner: makes the animals and obstacles of the current level from their pools,
// and the bounce animations that bring them in and take them away.
#include <vector>

#include "engine/object/ref.h"
#include "engine/routine/routine.h"

namespace puzzle {

class MovableController;
class ObstacleController;

class LevelObjectsSpawner {
 public:
  // The animals on the board in spawn order (an animal leaves the list when it has left the
  // board) and the obstacles, kept by the running engine.
  struct State {
    std::vector<engine::Ref<MovableController>> movables;
    std::vector<engine::Ref<ObstacleController>> obstacles;
  };
  static State& state();

  static int MovablesCount();
  static bool IsMovablesEmpty();
  static MovableController* GetCar(int index);
  // The animal placed by the level's record `dataIndex` (its index in Level::movableObjects).
  static MovableController* FindByDataIndex(int dataIndex);
  // The index of the record that placed `movable` in the current level; -1 when none did.
  static int DataIndexOf(const MovableController& movable);

  static void SpawnCars(bool scaled);
  static void SpawnObstacles(bool scaled);
  static void RemoveCar(MovableController* movable);
  static void DisableMovables();
  static void SetInteractables(MovableController* interactableCar);
  static void ResetInteractables();

  // Seconds between two objects of a bounce: 0.05 s up to 4, 0.03 s up to 9, else 0.016 s.
  static float StepDelay(int count);
  static engine::Routine SpawnBounceCars();
  static engine::Routine HideBounceCars();
  static engine::Routine SpawnBounceObstacles();
  static engine::Routine HideBounceObstacles();
};

}  // namespace puzzle
