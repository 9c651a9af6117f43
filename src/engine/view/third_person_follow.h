#pragma once
// Moves its virtual camera around a target from behind: yaw and pitch orbit the target at a
// wanted distance, and a sphere swept from the target toward the camera keeps it in front of
// whatever solid stands in the way, so no wall comes between the camera and the target; pressed
// close, it rises to look over the target. Look input (Look) turns it; SnapBehind puts it
// behind the target's facing (after a teleport).
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/physics/physics_world.h"
#include "engine/view/virtual_camera.h"

namespace engine {

class GameObject;

class ThirdPersonFollow : public Component, public CameraMotion {
 public:
  Ref<GameObject> target;  // the point looked at
  Ref<GameObject> ignore;  // colliders on it or below never block (the followed body)
  float distance = 3.2f;   // wanted, from the target
  float yaw = 0;           // degrees about +Y; 0 looks along +Z
  float pitch = 25;        // degrees; above 0 looks down
  float minPitch = -20;
  float maxPitch = 70;
  // The sphere kept clear of solids; wider than the near plane, so no wall is cut open.
  float collisionRadius = 0.2f;
  int collisionMask = physics::kDefaultRaycastLayers;
  float minDistance = 0.1f;
  float recoverSpeed = 4.0f;  // metres per second back out once nothing blocks
  // Closer than this to the target, the camera rises (up to maxPitch) to look over it.
  float liftBelow = 1.0f;
  float liftSpeed = 120.0f;  // degrees per second
  // Backed into a wall, no pitch up to maxPitch may leave room to stand clear of the body: the
  // camera then goes on up to this, nearly straight over the target, so the player still sees
  // the body from above instead of a hidden body and the floor.
  float squeezedMaxPitch = 88.0f;
  // Risen beyond maxPitch it stays this close, so it looks down on the body from inside the room
  // rather than from over its walls.
  float squeezedDistance = 1.6f;
  // Pressed closer than this to the target, the camera would sit inside the followed body and
  // fill the screen with it: the body's renderers below `hideWhenClose` are switched off until
  // the camera backs out again.
  Ref<GameObject> hideWhenClose;
  float hideBelow = 0.7f;

  // Turns the orbit; pitch stays within its limits.
  void Look(float yawDegrees, float pitchDegrees);
  // On the next update: behind the target's facing, at the wanted distance as far as it is free.
  void SnapBehind();
  // The distance the camera stands at now (less than `distance` while something blocks).
  float currentDistance() const { return current_; }
  // How far it has risen above `pitch` to look over the target.
  float currentLift() const { return lift_; }

  void updateCamera(float deltaTime) override;
  void onFirstFrame() override { SnapBehind(); }
  void onInactive() override { showBody(); }
  // True while the followed body is hidden because the camera is too close.
  bool bodyHidden() const { return !hidden_.empty(); }

 private:
  static constexpr int kLiftSteps = 4;
  // How far back from the pivot the camera may stand along `back`.
  float room(const Vec3& pivot, const Vec3& back);
  void hideBody();
  void showBody();

  float current_ = -1;  // below 0: not placed yet
  float lift_ = 0;
  bool snap_ = true;
  // The renderers this camera switched off, and only those, so it never shows a part that
  // something else hid (another character's body, a cutscene).
  std::vector<Ref<Component>> hidden_;
};

// The yaw (degrees about +Y, 0 along +Z) a direction points at on the ground plane.
float yawOf(const Vec3& direction);
// A camera rotation from yaw and pitch (degrees; pitch above 0 looks down).
Quat orbitRotation(float yawDegrees, float pitchDegrees);

}  // namespace engine
