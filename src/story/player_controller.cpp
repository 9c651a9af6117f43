/*
 * Turns keys, sticks and HUD controls into one capsule move a frame. onFrame applies look input
 * before fromView reads the yaw to turn the move input into a ground direction, then eases planar_
 * toward the wanted velocity, settles vertical_ from jump or gravity, and hands both to the
 * capsule in a single Move. The ground state read after that Move decides the next frame's jump
 * and gravity. Body facing and animation follow from the result. A missing capsule stops all of
 * it, while a missing camera, animator or glider is passed over.
 */
#include "story/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/input/key_names.h"
#include "engine/object/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/joystick.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/touch_pad.h"
#include "engine/view/camera.h"
#include "engine/view/third_person_follow.h"
#include "story/mowl_fx.h"

namespace Mowl {

namespace {
// Pressing the capsule to the ground keeps it on slopes and down low steps.
constexpr float kGroundStickSpeed = 2.0f;
// A jump still counts this long after walking off an edge.
constexpr float kJumpGraceSeconds = 0.1f;
constexpr float kFacingSpeed = 0.05f;  // slower than this the body keeps its facing

bool held(engine::Input& input, const char* action) { return input.keyHeld(action); }
}  // namespace

bool takesInput(const engine::ui::Selectable* control) {
  // With no control wired the input is free; otherwise the control must be interactable and its
  // group must still block raycasts.
  if (!control) return true;
  return control->isInteractable() && engine::ui::groupState(control->gameObject()).blocksRaycasts;
}

bool takesInputOnTop(const engine::ui::Selectable* control) {
  if (!takesInput(control)) return false;
  // takesInput accepts null, so null has to leave here before the dereference below.
  if (!control) return true;
  // A panel over the control (a result, the pause) takes the finger, and so its keys too.
  auto* events = control->engine().findSystem<engine::ui::EventSystem>();
  return !events || events->reachable(control->gameObject());
}

void PlayerController::onCreated() {
  capsule_ = gameObject().getComponent<engine::physics::CharacterController>();
  animator_ = gameObject().getComponent<engine::Animator>();
  glider_ = gameObject().getComponent<MowlFx>();
}

void PlayerController::SnapCamera() {
  if (auto* follow = followCamera.get()) follow->SnapBehind();
}

engine::Vec2 PlayerController::moveInput(engine::Input& input) const {
  if (!takesInputOnTop(moveJoystick.get())) return engine::Vec2(0.0f);
  const engine::Vec2 keys(
      static_cast<float>(held(input, engine::action::kRight) - held(input, engine::action::kLeft)),
      static_cast<float>(held(input, engine::action::kUp) - held(input, engine::action::kDown)));
  // Two keys give (1, 1), scaled to about (0.71, 0.71), so diagonals are no faster. A zero vector
  // is kept out of normalize, which would divide by its length.
  engine::Vec2 move = keys != engine::Vec2(0.0f) ? glm::normalize(keys) : keys;
  move += input.stick(engine::Input::Stick::Move);
  if (auto* stick = moveJoystick.get()) move += stick->value();
  // Only sums longer than 1 are cut: a key plus a full stick still gives 1, while a half-tilted
  // stick stays at 0.5 and walks slower.
  const float length = glm::length(move);
  return length > 1.0f ? move / length : move;
}

bool PlayerController::runInput(engine::Input& input) const {
  if (!takesInputOnTop(runButton.get())) return false;
  const auto* button = runButton.get();
  return (button && button->isHeld()) || held(input, engine::action::kRun);
}

bool PlayerController::jumpInput(engine::Input& input) {
  bool pressed = false;
  if (auto* button = jumpButton.get()) {  // taken even when ignored, so none is kept for later
    // Compares press counts, so several presses since the last check make one jump.
    pressed = button->presses() != jumpPresses_;
    jumpPresses_ = button->presses();
  }
  return takesInputOnTop(jumpButton.get()) && (pressed || input.keyPressed(engine::action::kJump));
}

void PlayerController::look(engine::Input& input, float dt) {
  auto* follow = followCamera.get();
  if (!follow) return;
  const bool padOn = trackPad && takesInput(trackPad.get());
  const bool stickOn = lookJoystick && takesInput(lookJoystick.get());
  engine::Vec2 degrees(0.0f);
  if (auto* pad = trackPad.get()) {
    const engine::Vec2 dragged = pad->takeDelta();
    if (padOn) degrees += dragged * trackPadSensitivity;
  }
  engine::Vec2 rate(0.0f);
  if (stickOn) rate += lookJoystick->value();
  if (padOn || stickOn || (!trackPad && !lookJoystick))
    rate += input.stick(engine::Input::Stick::Look);
  // The pad's drag is an amount and the sticks give a rate, so only the rate is scaled by time:
  // 100 units dragged turn 15 degrees at any frame rate, as does a full stick held for 0.1 s.
  degrees += rate * lookSpeed * dt;
  // Up on the stick or the pad looks up: the camera drops behind the player.
  if (degrees != engine::Vec2(0.0f)) follow->Look(degrees.x, -degrees.y);
}

engine::Vec3 PlayerController::fromView(engine::Vec2 move) {
  if (move == engine::Vec2(0.0f)) return engine::Vec3(0.0f);
  if (!view_) view_ = engine::Camera::main(engine());
  // With neither a follow camera nor a main camera the yaw stays 0, and up on the stick means
  // world +z.
  float yaw = 0;
  if (auto* follow = followCamera.get())
    yaw = follow->yaw;
  else if (auto* camera = view_.get())
    yaw = engine::yawOf(camera->transform().forward());
  const float radians = glm::radians(yaw);
  // At yaw 90 forward is (1, 0, 0) and right is (0, 0, -1), so up on the stick moves along +x.
  const engine::Vec3 forward(std::sin(radians), 0, std::cos(radians));
  const engine::Vec3 right(forward.z, 0, -forward.x);
  return right * move.x + forward * move.y;
}

void PlayerController::turnTowards(const engine::Vec3& direction, float dt) {
  const float wanted = engine::yawOf(direction);
  const float now = engine::yawOf(transform().forward());
  // Wraps the difference into -180..180 to turn the shorter way: from 350 to 10 the raw -340
  // becomes 20.
  const float turn = std::remainder(wanted - now, 360.0f);
  const float step = std::clamp(turn, -turnSpeed * dt, turnSpeed * dt);
  transform().setRotation(glm::angleAxis(glm::radians(now + step), engine::Vec3(0, 1, 0)));
}

void PlayerController::animate(float speed, bool grounded, bool jumped) {
  engine::Animator* animator = animator_.get();
  if (!animator) return;
  if (animator->HasParameter("Speed"))
    animator->SetFloat("Speed", runSpeed > 0 ? std::clamp(speed / runSpeed, 0.0f, 1.0f) : 0.0f);
  if (animator->HasParameter("Grounded")) animator->SetBool("Grounded", grounded);
  if (jumped && animator->HasParameter("Jump")) animator->SetTrigger("Jump");
}

void PlayerController::onFrame() {
  engine::physics::CharacterController* capsule = capsule_.get();
  const float dt = engine().time().deltaTime;
  if (!capsule || !(dt > 0)) return;
  const MowlFx* glider = glider_.get();
  if (!capsule->isActiveAndEnabled() || (glider && glider->isGliding())) {
    // Clearing the motion keeps old speed from carrying over once the capsule is back on or the
    // glide ends.
    planar_ = engine::Vec3(0.0f);
    vertical_ = 0;
    running_ = false;
    animate(0, true, false);
    return;
  }
  engine::Input& input = engine().input();
  look(input, dt);
  const engine::Vec2 move = moveInput(input);
  running_ = runInput(input) && move != engine::Vec2(0.0f);
  const engine::Vec3 wanted = fromView(move) * (running_ ? runSpeed : walkSpeed);
  const engine::Vec3 change = wanted - planar_;
  const float reach = acceleration * dt;
  // At 60 frames a second reach is 0.4 m/s, so walking speed of 2 m/s takes about five frames from
  // rest. The first case also keeps a zero change out of normalize.
  planar_ = glm::length(change) <= reach ? wanted : planar_ + glm::normalize(change) * reach;

  airTime_ = grounded_ ? 0.0f : airTime_ + dt;
  bool jumped = false;
  if (jumpInput(input) && airTime_ <= kJumpGraceSeconds && vertical_ <= 0) {
    // Launch speed follows from v squared = 2gh: gravity 20 and height 0.9 give 6 m/s. Negative
    // settings count as 0, which keeps the root real.
    vertical_ = std::sqrt(2.0f * std::max(gravity, 0.0f) * std::max(jumpHeight, 0.0f));
    airTime_ = kJumpGraceSeconds + dt;  // no second jump before landing
    jumped = true;
  } else if (grounded_ && vertical_ <= 0) {
    vertical_ = -kGroundStickSpeed;
  } else {
    vertical_ -= gravity * dt;
  }

  const auto flags = capsule->Move((planar_ + engine::Vec3(0, vertical_, 0)) * dt);
  if (engine::physics::hasFlag(flags, engine::physics::CollisionFlags::Above) && vertical_ > 0)
    vertical_ = 0;
  grounded_ = capsule->isGrounded();
  // Landing cuts the built-up fall speed to the ground press of 2 m/s down.
  if (grounded_ && !jumped && vertical_ < -kGroundStickSpeed) vertical_ = -kGroundStickSpeed;

  if (glm::length(planar_) > kFacingSpeed) turnTowards(planar_, dt);
  const engine::Vec3 moved = capsule->velocity();
  animate(glm::length(engine::Vec2(moved.x, moved.z)), grounded_, jumped);
}

}  // namespace Mowl
