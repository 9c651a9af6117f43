#pragma once
// A view into the world. It looks along its Transform's forward (+Z) with +Y up; the screen is
// the engine's input screen size, in pixels with the origin at the top left.
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/physics/ray.h"

namespace engine {

class Engine;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height, in world units
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  float depth = 0;       // cameras draw from the lowest depth up
  int cullingMask = ~0;  // layers drawn

  // The running camera whose object is tagged "MainCamera", else the first running camera.
  static Camera* main(Engine& engine);
  // Running cameras in drawing order (by depth, then as found).
  static std::vector<Camera*> all(Engine& engine);

  Vec2 screenSize() const;
  float aspect() const;
  // World to the camera's eye space (OpenGL convention: the camera looks down -Z there).
  Mat4 viewMatrix() const;
  // Eye space to clip space, OpenGL depth range (-1..1).
  Mat4 projectionMatrix() const;

  // Pixels from the top left; z is the distance in front of the camera along its forward.
  Vec3 worldToScreenPoint(const Vec3& world) const;
  // A screen point (pixels) and a distance in front of the camera back to the world.
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  // Viewport space: 0..1 from the bottom left, z as above.
  Vec3 worldToViewportPoint(const Vec3& world) const;
  // The ray from the near plane through a screen point (pixels).
  Ray screenPointToRay(const Vec2& screen) const;

  void SetFieldOfView(float degrees) { fieldOfView = degrees; }
  void SetOrthographicSize(float size) { orthographicSize = size; }
};

}  // namespace engine
