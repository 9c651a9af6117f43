/*
 * Walks the spawn areas in index order, draws a random child point in each, creates the template
 * of the area's kind there and marks it with its kind number. Then it opens the HUD's panel and
 * sends it the total. An area without points or a kind without a template is logged and passed
 * over, so one gap in the scene data does not stop the others.
 */
#include "story/item_spawner.h"

#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/scene/object_template.h"
#include "engine/ui/graphic.h"
#include "story/destructable.h"
#include "story/ui_manager.h"

namespace Mowl {

void ItemSpawner::SpawnRandomly(ObjectsToSpawn* objectsToSpawn) {
  if (!objectsToSpawn) {
    engine::logError(gameObject().path() + ": SpawnRandomly needs the level's ObjectsToSpawn");
    return;
  }
  const bool threeKinds = objectsToSpawn->threeObjectivesLevel;
  const engine::ObjectTemplate* templates[] = {objectsToSpawn->Object1, objectsToSpawn->Object2,
                                               objectsToSpawn->Object3};
  // Three kinds visit 15 areas; two kinds visit 2 * 5 + 1 = 11, indexes 0 to 10, though the last
  // of these gets no objective.
  const int areas = threeKinds ? 3 * kAreasPerKind : 2 * kAreasPerKind + 1;
  for (int a = 0; a < areas; ++a) {
    engine::GameObject* area =
        a < static_cast<int>(spawnAreas.size()) ? spawnAreas[static_cast<size_t>(a)] : nullptr;
    // A list that is too short, a null entry and an area without children all come out as 0 points
    // and skip the draw, which would have no child to pick.
    const int points = area ? area->transform().childCount() : 0;
    if (points == 0) {
      engine::logError(gameObject().path() + ": spawnAreas[" + std::to_string(a) +
                       "] is missing or has no spawn points");
      continue;
    }
    // Any point but the area's last; the only one when there is one.
    rand = engine().random().range(0, points - 1);
    // Placed after the draw, so in a two-kind level area 10 still changes `rand` and advances the
    // random generator before the loop ends.
    if (!threeKinds && a == 2 * kAreasPerKind) break;
    // Integer division maps areas to kinds: area 7 gives 7 / 5 + 1 = 2 and so takes templates[1],
    // which is Object2.
    const int kind = a / kAreasPerKind + 1;
    const engine::ObjectTemplate* objective = templates[kind - 1];
    if (!objective) {
      engine::logError(objectsToSpawn->gameObject().path() + ": Object" + std::to_string(kind) +
                       " is not set");
      continue;
    }
    engine::GameObject* made = engine().instantiate(*objective, area->transform().child(rand));
    // Before its first frame, which announces the kind's icon to the HUD.
    if (auto* destructable = made ? made->getComponent<Destructable>() : nullptr)
      destructable->objectiveKey = kind;
  }
  UI_Manager* hud = UI_Manager::Instance();
  // The objectives are already in the scene by now; without a HUD only their display is left out.
  if (!hud) return;
  if (hud->parkObjsPanel) hud->parkObjsPanel->setActive(true);
  // The third kind's icon, and its counter with it.
  if (threeKinds && hud->item3) hud->item3->gameObject().setActive(true);
  if (threeKinds && hud->item3Text) hud->item3Text->gameObject().setActive(true);
  hud->TotalObjectives(threeKinds ? 3 * kAreasPerKind : 2 * kAreasPerKind);
}

}  // namespace Mowl
