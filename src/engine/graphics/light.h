#pragma once
// The scene's sun: one directional light shining along its transform's forward (+Z), plus the
// ambient light that fills the shadows. The renderer uses the first active one.
#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

enum class LightKind { Directional };

class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;
  Color color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 1.0f;
  Color ambientColor{0.55f, 0.6f, 0.7f, 1.0f};
  float ambientIntensity = 1.0f;
  bool shadows = true;  // shadows or contact darkening under objects that cast them

  Vec3 direction() const;  // world direction the light travels
};

}  // namespace engine
