#pragma once
// Counts the objectives of a mission step: every call below the total raises
// OnObjectiveComplete, the call that reaches it and every later one OnAllObjectivesComplete.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace Mowl {

class ObjectivesCounter : public engine::Component {
 public:
  int totalObjectives = 0;
  int objectivesCompleted = 0;
  engine::SceneEvent OnObjectiveComplete;
  engine::SceneEvent OnAllObjectivesComplete;

  void UpdateObjectiveCounter();
};

}  // namespace Mowl
