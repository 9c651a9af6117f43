#include "engine/view/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"

namespace engine {

namespace {

// Turns the camera's frame (+Z forward) into eye space (-Z forward).
const Mat4 kFlipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));

}  // namespace

namespace {

// The cameras in hierarchy order, found again only when the world changed since: main() is
// asked many times a frame (per coin, per physics step) and finds its answer in this list.
struct LiveCameras {
  uint64_t version = 0;
  bool known = false;
  std::vector<Ref<Camera>> cameras;
};

const std::vector<Ref<Camera>>& liveCameras(Engine& engine) {
  LiveCameras& live = engine.slot<LiveCameras>();
  if (!live.known || live.version != engine.worldVersion()) {
    live.cameras.clear();
    for (Camera* camera : engine.findAll<Camera>()) live.cameras.emplace_back(camera);
    live.version = engine.worldVersion();
    live.known = true;
  }
  return live.cameras;
}

}  // namespace

Camera* Camera::main(Engine& engine) {
  // Tags are plain fields: they are read on every call.
  const auto& cameras = liveCameras(engine);
  for (const Ref<Camera>& camera : cameras)
    if (camera->gameObject().compareTag("MainCamera")) return camera.get();
  return cameras.empty() ? nullptr : cameras.front().get();
}

std::vector<Camera*> Camera::all(Engine& engine) {
  std::vector<Camera*> cameras;
  for (const Ref<Camera>& camera : liveCameras(engine)) cameras.push_back(camera.get());
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

Vec2 Camera::screenSize() const {
  const Vec2 size = engine().input().screenSize;
  return Vec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
}

float Camera::aspect() const {
  const Vec2 size = screenSize();
  return size.x / size.y;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const Mat4 cameraToWorld =
      glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return kFlipZ * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  const float nearPlane = std::max(nearClip, 1e-4f);
  const float farPlane = std::max(farClip, nearPlane + 1e-3f);
  if (orthographic) {
    const float halfHeight = orthographicSize;
    const float halfWidth = halfHeight * aspect();
    return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
  }
  const float fov = glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f));
  return glm::perspective(fov, aspect(), nearPlane, farPlane);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  const Vec4 eye = viewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix() * eye;
  const float distance = -eye.z;
  // Behind the camera the projection flips; keep the side the point is on.
  const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const Vec3 viewport = worldToViewportPoint(world);
  const Vec2 size = screenSize();
  return Vec3(viewport.x * size.x, (1.0f - viewport.y) * size.y, viewport.z);
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  const Vec2 size = screenSize();
  const Vec2 ndc(screen.x / size.x * 2.0f - 1.0f, (1.0f - screen.y / size.y) * 2.0f - 1.0f);
  // Eye-space point at the requested distance in front of the camera.
  Vec3 eye;
  if (orthographic) {
    eye = Vec3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, -screen.z);
  } else {
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    eye = Vec3(ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, -screen.z);
  }
  return Vec3(glm::inverse(viewMatrix()) * Vec4(eye, 1.0f));
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
  const float nearPlane = std::max(nearClip, 1e-4f);
  Ray ray;
  ray.origin = screenToWorldPoint(Vec3(screen, nearPlane));
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    ray.direction = glm::normalize(ray.origin - transform().position());
  }
  return ray;
}

}  // namespace engine
