#pragma once
// Park mode: the objective templates of a level (ObjectsToSpawn) and the spawner that puts five
// of each kind at random points of its spawn areas and tells the HUD how many there are.
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

namespace Mowl {

class ObjectsToSpawn : public engine::Component {
 public:
  const engine::ObjectTemplate* Object1 = nullptr;
  const engine::ObjectTemplate* Object2 = nullptr;
  const engine::ObjectTemplate* Object3 = nullptr;
  bool threeObjectivesLevel = false;
};

class ItemSpawner : public engine::Component {
 public:
  static constexpr int kAreasPerKind = 5;
  // Areas 0-4 hold kind 1, 5-9 kind 2, 10-14 kind 3; each area's children are its points.
  std::vector<engine::GameObject*> spawnAreas;
  int rand = 0;  // the last point drawn

  // Spawns 10 objectives (15 with the third kind), one per area, and shows the HUD's panel.
  void SpawnRandomly(ObjectsToSpawn* objectsToSpawn);
};

}  // namespace Mowl
