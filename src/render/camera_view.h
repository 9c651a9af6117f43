#pragma once
// What the world is seen through this frame: the main camera's matrices and background.
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace render {

struct CameraView {
  bool found = false;  // false: the scene has no camera, only its UI is drawn
  engine::Mat4 view{1.0f};
  engine::Mat4 projection{1.0f};
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0, 0, 1};
  engine::Color background{0.55f, 0.75f, 0.95f, 1.0f};
  float farClip = 500;
};

CameraView cameraView(engine::Engine& engine, float aspect);

}  // namespace render
