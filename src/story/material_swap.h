#pragma once
// Gives a character built from a shared body its own look: wherever a renderer under this object
// (a part, or the renderer itself) wears a `from` material, it wears the paired `to` instead.
// Applied each time the object becomes active, so a body made later is dressed too.
#include <vector>

#include "engine/object/component.h"

namespace engine {
class Material;
}

namespace Mowl {

struct MaterialPair {
  engine::Material* from = nullptr;
  engine::Material* to = nullptr;
};

class MaterialSwap : public engine::Component {
 public:
  std::vector<MaterialPair> swaps;

  void Apply();
  void onActive() override { Apply(); }
};

}  // namespace Mowl
