#include "puzzle/input/tutorial_controller.h"

#include "puzzle/flow/level_objects_spawner.h"

namespace puzzle {

void TutorialController::Init(const Level*) {
  // No level has a tutorial yet: every animal may be swiped.
  Active = false;
  LevelObjectsSpawner::ResetInteractables();
}

}  // namespace puzzle
