#pragma once
// What the world is seen through this frame: each running camera's matrices, in drawing order.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace render {

struct CameraView {
  engine::Mat4 view{1.0f};
  engine::Mat4 projection{1.0f};
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0, 0, 1};
  engine::Color background{0.55f, 0.75f, 0.95f, 1.0f};
  float farClip = 500;
  int cullingMask = ~0;  // layers drawn
};

// The running cameras by depth; empty when the scene has none (only its UI is drawn).
std::vector<CameraView> cameraViews(engine::Engine& engine);

}  // namespace render
