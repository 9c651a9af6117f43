/*
 * Switches collisions on or off for pairs of board layers in the engine's physics world; pairs not
 * set here keep the world's setting.
 */
#include "puzzle/board/puzzle_layers.h"

#include "engine/physics/physics_world.h"

namespace puzzle {

void configurePuzzleLayers(engine::Engine& engine) {
  auto& world = engine::physics::world(engine);
  world.setLayerCollision(kAnimalLayer, kFloorLayer, false);
  world.setLayerCollision(kAnimalLayer, kCoinLayer, false);
  world.setLayerCollision(kAnimalLayer, kGatherLayer, false);
  world.setLayerCollision(kObstacleLayer, kFloorLayer, false);
  // Coins stop colliding with one another too, since the loop also reaches kCoinLayer itself.
  for (int layer = 0; layer < engine::physics::kLayerCount; ++layer)
    if (layer != kFloorLayer && layer != kGatherLayer)
      world.setLayerCollision(kCoinLayer, layer, false);
  world.setLayerCollision(kCoinLayer, kFloorLayer, true);
  world.setLayerCollision(kCoinLayer, kGatherLayer, true);
}

}  // namespace puzzle
