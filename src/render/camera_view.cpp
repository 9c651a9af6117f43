#include "render/camera_view.h"

#include "engine/engine.h"

namespace render {

CameraView cameraView(engine::Engine&, float) { return {}; }

}  // namespace render
