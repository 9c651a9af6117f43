/*
 * Tallies finished objectives, counting before comparing, so a total of 1 completes on the first
 * call.
 */
#include "story/objectives_counter.h"

namespace Mowl {

void ObjectivesCounter::UpdateObjectiveCounter() {
  ++objectivesCompleted;
  if (objectivesCompleted < totalObjectives)
    OnObjectiveComplete.invoke();
  else
    OnAllObjectivesComplete.invoke();
}

}  // namespace Mowl
