#include "story/material_swap.h"

#include "engine/graphics/mesh_renderer.h"
#include "engine/object/game_object.h"

namespace Mowl {

namespace {

void swapIn(engine::Material*& worn, const std::vector<MaterialPair>& swaps) {
  for (const MaterialPair& pair : swaps)
    if (pair.from && worn == pair.from) {
      worn = pair.to;
      return;  // one swap per slot, so pairs never chain into each other
    }
}

}  // namespace

void MaterialSwap::Apply() {
  for (auto* renderer : gameObject().getComponentsInChildren<engine::MeshRenderer>(true)) {
    swapIn(renderer->material, swaps);
    for (engine::MeshPart& part : renderer->parts) swapIn(part.material, swaps);
  }
}

}  // namespace Mowl
