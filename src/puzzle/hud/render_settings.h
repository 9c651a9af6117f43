#pragma once
// The render settings a mode switches to: the sun's colour and strength and the ambient light.
// Applying them to a scene keeps the values they replaced, so the default can be restored.
#include "engine/core/math.h"
#include "engine/registry/value.h"

namespace engine {
class Engine;
}

namespace puzzle {

class RenderSettingsAsset : public engine::Asset {
 public:
  engine::Color lightColor{1.0f, 0.97f, 0.92f, 1.0f};
  float lightIntensity = 1.0f;
  engine::Color ambientColor{0.55f, 0.6f, 0.7f, 1.0f};
  float ambientIntensity = 1.0f;
  bool shadows = true;
};

// Sets the first live light of the engine to `settings` (nothing without a light or settings).
void applyRenderSettings(engine::Engine& engine, const RenderSettingsAsset* settings);
// Puts back what the last applyRenderSettings replaced.
void restoreDefaultRenderSettings(engine::Engine& engine);

}  // namespace puzzle
