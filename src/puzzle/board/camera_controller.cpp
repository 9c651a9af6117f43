/*
 * Turns a level and a pose choice into a camera position, rotation and field of view, either at
 * once through place() or tweened through moveTo(). Both paths read gamePose_ to pick the frame
 * settings, and both record the screen size they fitted, which onLateFrame() compares to notice a
 * resize. The static functions reach the live camera through the singleton and a per-engine State,
 * with neutral results when there is no instance. Until the intro has ended, its zoom alone drives
 * the field of view, so the other paths leave that value untouched.
 */
#include "puzzle/board/camera_controller.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/flow/level_controller.h"

namespace puzzle {

using engine::Vec3;
namespace tween = engine::tween;

CameraController::State& CameraController::state() { return engine::currentSlot<State>(); }
CameraController* CameraController::instance() {
  return engine::Singleton<CameraController>::get();
}
engine::Camera* CameraController::MainCamera() { return state().mainCamera.get(); }

Vec3 CameraController::Position() {
  return instance() ? instance()->transform().position() : Vec3(0.0f);
}
void CameraController::SetPosition(const Vec3& position) {
  if (instance()) instance()->transform().setPosition(position);
}
engine::Quat CameraController::Rotation() {
  return instance() ? instance()->transform().rotation() : engine::Quat(1, 0, 0, 0);
}
void CameraController::SetRotation(const engine::Quat& rotation) {
  if (instance()) instance()->transform().setRotation(rotation);
}
// Reads the stored pitch, not the transform: during a tweened move this is already the target
// pitch. Yaw is fixed at 0.
Vec3 CameraController::Euler() { return {state().pitch, 0, state().roll}; }
Vec3 CameraController::Forward() {
  return instance() ? instance()->transform().forward() : Vec3(0, 0, 1);
}

FrameSpec CameraController::gameFrame() const {
  FrameSpec spec = kGameFrame;
  spec.pitch = gamePitch;
  spec.fieldOfView = gameFieldOfView;
  spec.margin = gameMargin;
  // frameBoard() rejects points at or behind the near plane, so the fit must use the real camera's
  // distance.
  if (const engine::Camera* camera = state().mainCamera.get()) spec.nearClip = camera->nearClip;
  return spec;
}

FrameSpec CameraController::menuFrame() const {
  FrameSpec spec = kMenuFrame;
  if (const engine::Camera* camera = state().mainCamera.get()) spec.nearClip = camera->nearClip;
  spec.pitch = menuPitch;
  spec.fieldOfView = kMenuFieldOfView;
  spec.margin = menuMargin;
  return spec;
}

CameraPose CameraController::GamePose(const Level& level) const {
  const engine::Vec2 screen = engine().input().screenSize;
  engine::ui::Rect area{0, 0, screen.x, screen.y};
  // A hidden or unset area falls back to the full screen.
  if (boardArea && boardArea->gameObject().activeInHierarchy())
    area = engine::ui::screenRect(boardArea->gameObject());
  return frameBoard(level.size, gameFrame(), screen, area);
}

CameraPose CameraController::MenuPose(const Level& level) const {
  const engine::Vec2 screen = engine().input().screenSize;
  return frameBoard(level.size, menuFrame(), screen, {0, 0, screen.x, screen.y});
}

CameraPose CameraController::currentPose(const Level& level) const {
  return gamePose_ ? GamePose(level) : MenuPose(level);
}

// Running tweens are killed first, or they would overwrite the new pose on their next update.
void CameraController::place(const CameraPose& pose) {
  move_.kill();
  turn_.kill();
  transform().setPosition(pose.position);
  transform().setRotation(pose.rotation);
  framedScreen_ = engine().input().screenSize;
  if (introDone_)
    if (engine::Camera* camera = MainCamera()) {
      zoom_.kill();
      camera->fieldOfView = frame().fieldOfView;
    }
}

// A null level leaves the current pose and tweens as they are. gamePose_ has to be set before
// frame() and currentPose() are called, because both choose their settings by it.
void CameraController::moveTo(const Level* level, bool game) {
  if (!level) return;
  level_ = level;
  gamePose_ = game;
  state().pitch = frame().pitch;
  const CameraPose pose = currentPose(*level);
  // Stores the size this target was fitted to; if the window changes during the move, the mismatch
  // remains for onLateFrame() to find.
  framedScreen_ = engine().input().screenSize;
  move_.kill();
  turn_.kill();
  move_ = tween::move(transform(), pose.position, kMoveDuration).setEase(tween::Ease::InOutSine);
  turn_ = tween::rotate(transform(), engine::eulerFromQuat(pose.rotation), kMoveDuration)
              .setEase(tween::Ease::InOutSine);
  engine::Camera* camera = MainCamera();
  // During the intro only position and rotation move; Intro() sets the game field of view at its
  // end if it is needed.
  if (!camera || !introDone_) return;
  zoom_.kill();
  engine::Ref<engine::Camera> held = camera;
  // Starts from the current value, so reversing a half-finished zoom causes no jump.
  zoom_ = tween::value(engine(), camera->fieldOfView, frame().fieldOfView, kMoveDuration,
                       [held](float v) {
                         if (held) held->fieldOfView = v;
                       })
              .setEase(tween::Ease::InOutSine)
              .setTarget(gameObject());
}

void CameraController::onCreated() {
  engine::Singleton<CameraController>::set(*this);
  State& s = engine().slot<State>();
  s.mainCamera = gameObject().getComponent<engine::Camera>();
  const Vec3 euler = transform().eulerAngles();
  s.pitch = euler.x;
  s.roll = euler.z;
  if (engine::Camera* camera = s.mainCamera.get()) {
    const float fov = glm::radians(camera->fieldOfView);
    // Horizontal angle in radians, taken from the scene's field of view before the menu value
    // replaces it. For 60 degrees and an aspect of 0.5: tan(30°) * 0.5 = 0.289, whose arctangent
    // doubled is about 32 degrees, or 0.56.
    s.hfov = 2.0f * std::atan(std::tan(fov / 2.0f) * camera->aspect());
    camera->fieldOfView = kMenuFieldOfView;
  }
}

void CameraController::onFirstFrame() { startRoutine(Intro()); }

void CameraController::onLateFrame() {
  // A resized window (or a turned phone) is framed again once the camera has arrived.
  if (!level_ || engine().input().screenSize == framedScreen_) return;
  // place() would cut the move short, so a resize waits. framedScreen_ stays out of date
  // meanwhile, and the check above passes again on a later frame.
  if (move_.isPlaying() || turn_.isPlaying()) return;
  place(currentPose(*level_));
}

void CameraController::onDestroyed() { engine::Singleton<CameraController>::clear(*this); }

engine::Routine CameraController::Intro() {
  co_await engine::nextFrame();
  if (engine::Camera* camera = MainCamera()) {
    engine::Ref<engine::Camera> held = camera;
    tween::value(engine(), 30, kMenuFieldOfView, 1.5f,
                 [held](float v) {
                   if (held) held->fieldOfView = v;
                 })
        .setEase(tween::Ease::OutBack)
        .setTarget(gameObject());
    // Must match the tween's duration above, since the steps below assume the zoom is over.
    co_await engine::wait(1.5);
    // Pins the exact end value, whichever of the tween and this wait finishes first.
    if (held) held->fieldOfView = kMenuFieldOfView;
  }
  // Set even without a camera; from here on place() and moveTo() may change the field of view.
  introDone_ = true;
  // A game pose asked for during the zoom gets its own field of view now.
  if (engine::Camera* camera = MainCamera(); camera && gamePose_)
    camera->fieldOfView = gameFieldOfView;
  if (EnvironmentController* environment = LevelController::Environment())
    if (environment->startPanel()) environment->startPanel()->ShowStartPanel();
}

// Snaps to the pose without a tween and keeps whichever pose kind is current. The level is held by
// pointer and read again after a resize, so it must outlive its use here.
void CameraController::Init(const Level* level) {
  CameraController* self = instance();
  if (!self || !level) return;
  self->level_ = level;
  state().pitch = self->frame().pitch;
  self->place(self->currentPose(*level));
}

void CameraController::ChangeAngleToGamePosition(const Level* level) {
  if (CameraController* self = instance()) self->moveTo(level, true);
}

void CameraController::ChangeAngleToMenuPosition(const Level* level) {
  if (CameraController* self = instance()) self->moveTo(level, false);
}

}  // namespace puzzle
