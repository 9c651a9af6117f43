#pragma once
// The camera rig: virtual cameras are poses a shot wants (an object's Transform and a field of
// view); the brain on the real Camera shows the live virtual camera of the highest priority and
// blends to a new one with its default blend. A shot is added by placing a virtual camera and
// switching it on; nothing in the brain knows what kind of shot it is.
#include <vector>

#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {

class Camera;

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

// How the brain goes over to a new camera.
struct CameraBlend {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = 1.0f;  // seconds of game time
  // The share of the way at `elapsed` seconds, 0..1.
  float progress(float elapsed) const;
};

// What moves a virtual camera (a follow, an orbit): the brain asks it once a frame, after the
// frame's movement and before it reads the camera's pose.
class CameraMotion {
 public:
  virtual ~CameraMotion() = default;
  virtual void updateCamera(float deltaTime) = 0;
};

class VirtualCamera : public Component {
 public:
  int priority = 10;
  float fieldOfView = 0;  // degrees; 0 keeps the real camera's own

  void SetPriority(int value) { priority = value; }
  // Runs the camera motions on this object.
  void updateMotion(float deltaTime);

  void onActive() override;
  void onInactive() override;
};

// The live virtual cameras of an engine, the most recently switched on last.
class VirtualCameras : public System {
 public:
  explicit VirtualCameras(Engine&) {}
  void add(VirtualCamera& camera);
  void remove(VirtualCamera& camera);
  std::vector<VirtualCamera*> live() const;
  // The highest priority; among equals, the one switched on last.
  VirtualCamera* best() const;

 private:
  std::vector<Ref<VirtualCamera>> cameras_;
};

// On the object of the Camera it drives.
class CameraBrain : public Component {
 public:
  CameraBlend defaultBlend;

  VirtualCamera* activeCamera() const { return active_.get(); }
  bool isBlending() const { return blending_; }
  // Shows the active camera at once, ending a blend.
  void Cut();
  // A timeline's shot: `camera` is shown whatever the priorities, blended to with `blend`,
  // until released; then the live camera of the highest priority comes back with defaultBlend.
  void setOverride(VirtualCamera* camera, const CameraBlend& blend);
  // Releases the shot if `camera` is the one shown.
  void clearOverride(VirtualCamera* camera);
  VirtualCamera* overrideCamera() const { return override_.get(); }

  void onLateFrame() override;

 private:
  struct Shot {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
  };
  Shot shotOf(const VirtualCamera& camera, const Camera* real) const;
  void show(const Shot& shot);

  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> override_;
  CameraBlend overrideBlend_;
  bool useOverrideBlend_ = false;
  Shot from_;
  CameraBlend blend_;
  float elapsed_ = 0;
  bool blending_ = false;
  bool shown_ = false;
};

}  // namespace engine
