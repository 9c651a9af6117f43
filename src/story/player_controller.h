#pragma once
// The player's third-person controller: walks and runs the movement capsule relative to the
// view, with gravity and jumps, turns the body to face where it goes, orbits the follow camera
// with look input, and feeds the animator its "Speed" (0..1 of the run speed), "Grounded" and
// "Jump".
//
// Input: the keys' actions (arrows and WASD, "run", "jump") and the gamepad sticks, and the
// HUD's move joystick, run and jump buttons, track pad and look joystick. A key or stick works
// only while the on-screen control it stands for takes touches, so what the HUD hides or fades
// out (a cutscene, a level without running) stops its keys too. Nothing moves while the
// capsule is off (loading, a teleport) or the body glides.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class Animator;
class Input;
class ThirdPersonFollow;
class Camera;
namespace physics {
class CharacterController;
}
namespace ui {
class Joystick;
class Selectable;
class TouchButton;
class TouchPad;
}  // namespace ui
}  // namespace engine

namespace Mowl {

class MowlFx;

class PlayerController : public engine::Component {
 public:
  float walkSpeed = 2.0f;  // metres per second
  float runSpeed = 4.5f;
  float jumpHeight = 0.9f;            // metres
  float gravity = 20.0f;              // metres per second squared
  float acceleration = 24.0f;         // metres per second squared toward the wanted speed
  float turnSpeed = 720.0f;           // degrees per second
  float lookSpeed = 150.0f;           // degrees per second at a full look stick
  float trackPadSensitivity = 0.15f;  // degrees per canvas unit dragged

  engine::Ref<engine::ThirdPersonFollow> followCamera;
  engine::Ref<engine::ui::Joystick> moveJoystick;
  engine::Ref<engine::ui::Joystick> lookJoystick;
  engine::Ref<engine::ui::TouchPad> trackPad;
  engine::Ref<engine::ui::TouchButton> runButton;
  engine::Ref<engine::ui::TouchButton> jumpButton;

  // Puts the follow camera behind the player on its next update (after a teleport).
  void SnapCamera();

  bool isGrounded() const { return grounded_; }
  bool isRunning() const { return running_; }
  engine::Vec3 planarVelocity() const { return planar_; }

  void onCreated() override;
  void onFrame() override;

 private:
  engine::Vec2 moveInput(engine::Input& input) const;
  bool runInput(engine::Input& input) const;
  bool jumpInput(engine::Input& input);
  void look(engine::Input& input, float dt);
  // The ground direction of a move input, seen from the camera.
  engine::Vec3 fromView(engine::Vec2 move);
  void turnTowards(const engine::Vec3& direction, float dt);
  void animate(float speed, bool grounded, bool jumped);

  engine::Ref<engine::physics::CharacterController> capsule_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<MowlFx> glider_;
  engine::Ref<engine::Camera> view_;
  engine::Vec3 planar_{0.0f};  // wanted ground velocity
  float vertical_ = 0;         // metres per second, up
  float airTime_ = 0;          // seconds since the capsule last stood on ground
  int jumpPresses_ = 0;        // the jump button's presses already taken
  bool grounded_ = false;
  bool running_ = false;
};

// Whether a HUD control takes touches now (and so its keys work); no control: always.
bool takesInput(const engine::ui::Selectable* control);
// takesInput, and no panel covers the control's centre (the move joystick and the buttons).
bool takesInputOnTop(const engine::ui::Selectable* control);

}  // namespace Mowl
