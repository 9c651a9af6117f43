/*
 * Copies each running camera's matrices, pose and drawing settings into plain structs, keeping the
 * order in which Camera::all lists them.
 */
#include "render/camera_view.h"

#include "engine/engine.h"
#include "engine/object/transform.h"
#include "engine/view/camera.h"

namespace render {

std::vector<CameraView> cameraViews(engine::Engine& engine) {
  std::vector<CameraView> views;
  for (engine::Camera* camera : engine::Camera::all(engine)) {
    // Inactive cameras are dropped, so the result can be empty even when cameras exist.
    if (!camera->isActiveAndEnabled()) continue;
    CameraView view;
    view.view = camera->viewMatrix();
    view.projection = camera->projectionMatrix();
    view.position = camera->transform().position();
    view.forward = camera->transform().forward();
    view.background = camera->backgroundColor;
    view.farClip = camera->farClip;
    view.cullingMask = camera->cullingMask;
    views.push_back(view);
  }
  return views;
}

}  // namespace render
