#include "puzzle/board/camera_controller.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/tween/shortcuts.h"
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
Vec3 CameraController::Euler() { return {state().pitch, 0, state().roll}; }
Vec3 CameraController::Forward() {
  return instance() ? instance()->transform().forward() : Vec3(0, 0, 1);
}

Vec3 CameraController::FitPosition(Vec3 centre, float width, Vec3 forward, float horizontalFov) {
  if (std::abs(forward.y) < 1e-4f) forward.y = -1e-4f;
  const float d = std::abs(forward.y * width / (2.0f * std::tan(horizontalFov / 2.0f)));
  return {centre.x + forward.x * d / forward.y, centre.y + d, centre.z + forward.z * d / forward.y};
}

Vec3 CameraController::menuPose(const Level* level, engine::Quat& rotation) {
  const State& s = state();
  rotation = engine::quatFromEuler({s.pitch, 0, s.roll});
  const Vec3 forward = rotation * Vec3(0, 0, 1);
  const Vec3 centre(level->size.x / 2.0f, 0, level->size.y / 2.0f);
  return FitPosition(centre, level->size.x + 5.0f, forward, s.hfov);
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
    s.hfov = 2.0f * std::atan(std::tan(fov / 2.0f) * camera->aspect());
    camera->fieldOfView = 60;
  }
}

void CameraController::onFirstFrame() { startRoutine(Intro()); }

void CameraController::onDestroyed() { engine::Singleton<CameraController>::clear(*this); }

engine::Routine CameraController::Intro() {
  co_await engine::nextFrame();
  if (engine::Camera* camera = MainCamera()) {
    engine::Ref<engine::Camera> held = camera;
    tween::value(engine(), 30, 60, 1.5f,
                 [held](float v) {
                   if (held) held->fieldOfView = v;
                 })
        .setEase(tween::Ease::OutBack)
        .setTarget(gameObject());
    co_await engine::wait(1.5);
    if (held) held->fieldOfView = 60;
  }
  if (EnvironmentController* environment = LevelController::Environment())
    if (environment->startPanel()) environment->startPanel()->ShowStartPanel();
}

void CameraController::Init(const Level* level) {
  CameraController* self = instance();
  if (!self || !level) return;
  engine::Quat rotation;
  const Vec3 position = menuPose(level, rotation);
  self->transform().setPosition(position);
  self->transform().setRotation(rotation);
}

void CameraController::ChangeAngleToGamePosition(const Level*) {
  CameraController* self = instance();
  if (!self) return;
  tween::move(self->transform(), {12, 24, -2}, 0.5f).setEase(tween::Ease::InOutSine);
  tween::rotate(self->transform(), {74, -15, state().roll}, 0.5f).setEase(tween::Ease::InOutSine);
  state().pitch = 74;
  if (engine::Camera* camera = MainCamera()) camera->fieldOfView = 71;
}

void CameraController::ChangeAngleToMenuPosition(const Level* level) {
  CameraController* self = instance();
  if (!self || !level) return;
  engine::Quat rotation;
  const Vec3 position = menuPose(level, rotation);
  tween::move(self->transform(), position, 0.5f).setEase(tween::Ease::InOutSine);
  tween::rotate(self->transform(), {state().pitch, 0, state().roll}, 0.5f)
      .setEase(tween::Ease::InOutSine);
}

}  // namespace puzzle
