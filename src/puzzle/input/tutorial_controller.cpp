#include "puzzle/input/tutorial_controller.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/camera_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/hud/ui_controller.h"

namespace puzzle {

namespace {

engine::Ref<TutorialController>& registered() {
  static engine::Ref<TutorialController> slot;
  return slot;
}

engine::Camera* mainCamera(engine::Engine& engine) {
  if (engine::Camera* camera = CameraController::MainCamera()) return camera;
  return engine::Camera::main(engine);
}

}  // namespace

TutorialController* TutorialController::instance() {
  if (TutorialController* live = registered().get(); live && !live->isDestroyQueued()) return live;
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return nullptr;
  registered() = engine->findFirst<TutorialController>(true);
  return registered().get();
}

void TutorialController::onCreated() {
  registered() = this;
  CurrentStepId = -1;
  steps.clear();
  tutorial = nullptr;
  Active = false;
}

void TutorialController::onDestroyed() {
  if (registered().get() != this) return;
  registered() = nullptr;
  steps.clear();
  tutorial = nullptr;
  Active = false;
  CurrentStepId = -1;
}

void TutorialController::Init(const Level* level) {
  if (TutorialController* controller = instance()) return controller->init(level);
  tutorial = nullptr;
  Active = false;
  steps.clear();
  CurrentStepId = -1;
  LevelObjectsSpawner::ResetInteractables();
}

void TutorialController::init(const Level* level) {
  stopPointer();
  pointerFade_.kill();
  if (database && !database->ensureLoaded(engine().scenesFolder())) {
    for (const std::string& fault : database->faults()) engine::logError(fault);
  }
  tutorial = database ? database->GetTutorial(level) : nullptr;
  Active = tutorial != nullptr;
  steps.clear();
  CurrentStepId = -1;
  if (tutorialCanvas) tutorialCanvas->setActive(Active);
  if (!Active) {
    LevelObjectsSpawner::ResetInteractables();
    return;
  }
  for (int i = 0; i < tutorial->StepsCount(); ++i) {
    const TutorialInfo::TutorialStep& step = tutorial->GetStep(i);
    steps.push_back({LevelObjectsSpawner::GetCar(step.carId), step.direction});
  }
  CurrentStepId = 0;
  engine::debugLog("TutorialController: level " + std::to_string(tutorial->levelIndex + 1) +
                   ", step 1 of " + std::to_string(steps.size()));
  SetInteractables();
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
}

void TutorialController::SetInteractables() {
  if (TutorialController* controller = instance()) controller->setInteractables();
}

void TutorialController::setInteractables() {
  if (CurrentStepId < 0 || CurrentStepId >= static_cast<int>(steps.size())) return;
  LevelObjectsSpawner::SetInteractables(steps[static_cast<size_t>(CurrentStepId)].movable.get());
  stopPointer();
  engine::Vec2 start, target;
  if (pointerPath(start, target)) pointerRoutine_ = startRoutine(PointerAnimation(start, target));
}

bool TutorialController::Approve(engine::Vec2 inputDelta) {
  if (!Active || CurrentStepId < 0 || CurrentStepId >= static_cast<int>(steps.size())) return false;
  return swipeDirectionOf(inputDelta) == steps[static_cast<size_t>(CurrentStepId)].direction;
}

void TutorialController::NextStep() {
  if (TutorialController* controller = instance()) controller->nextStep();
}

void TutorialController::nextStep() {
  CurrentStepId += 1;
  stopPointer();
  engine::Ref<TutorialController> self = this;
  if (CurrentStepId < static_cast<int>(steps.size())) {
    engine::debugLog("TutorialController: step " + std::to_string(CurrentStepId + 1) + " of " +
                     std::to_string(steps.size()));
    fadePointer(0.0f, kFadeDuration);
    pointerFade_.onComplete([self] {
      if (self) self->setInteractables();
    });
    return;
  }
  CurrentStepId = -1;
  Active = false;
  engine::debugLog("TutorialController: done");
  fadePointer(0.0f, kFadeDuration);
  pointerFade_.onComplete([self] {
    if (!self) return;
    if (self->tutorialCanvas) self->tutorialCanvas->setActive(false);
    LevelObjectsSpawner::ResetInteractables();
  });
}

void TutorialController::stopPointer() {
  stopRoutine(pointerRoutine_);
  pointerCase.kill();
}

void TutorialController::fadePointer(float alpha, float duration) {
  pointerFade_.kill();
  if (pointerImage) {
    pointerFade_ = engine::tween::fade(*pointerImage, alpha, duration);
  } else {
    // Without a pointer picture the step still waits as long before going on.
    pointerFade_ = engine::tween::value(engine(), 0.0f, 1.0f, duration, [](float) {});
  }
}

engine::Vec2 TutorialController::toCanvas(engine::Vec3 screenPixels) const {
  engine::Camera* camera = mainCamera(engine());
  const engine::Vec2 cameraPixels = camera ? camera->screenSize() : engine().input().screenSize;
  engine::Vec2 canvasSize = cameraPixels;
  if (tutorialCanvasRect) {
    const engine::ui::Rect rect = engine::ui::screenRect(tutorialCanvasRect->gameObject());
    const engine::Vec2 scale = engine::ui::screenScale(tutorialCanvasRect->gameObject());
    if (scale.x > 0 && scale.y > 0) canvasSize = {rect.w / scale.x, rect.h / scale.y};
  }
  const engine::Vec2 ratio = canvasSize / cameraPixels;
  // Screen pixels grow downwards; canvas units grow upwards from the bottom-left corner.
  return {screenPixels.x * ratio.x, (cameraPixels.y - screenPixels.y) * ratio.y};
}

bool TutorialController::pointerPath(engine::Vec2& start, engine::Vec2& target) const {
  if (CurrentStepId < 0 || CurrentStepId >= static_cast<int>(steps.size())) return false;
  const Step& step = steps[static_cast<size_t>(CurrentStepId)];
  MovableController* movable = step.movable.get();
  engine::Camera* camera = mainCamera(engine());
  if (!movable || !camera) return false;
  const engine::Vec3 up(0, kPointerHeight, 0);
  const engine::Vec2 front = toCanvas(camera->worldToScreenPoint(movable->ForwardPosition() + up));
  const engine::Vec2 back = toCanvas(camera->worldToScreenPoint(movable->BackPosition() + up));
  // The target is the end lying the swipe's way on the screen, the start the other one.
  bool frontIsTarget = false;
  switch (step.direction) {
    case SwipeDirection::Left:
      frontIsTarget = front.x < back.x;
      break;
    case SwipeDirection::Right:
      frontIsTarget = front.x > back.x;
      break;
    case SwipeDirection::Top:
      frontIsTarget = front.y > back.y;
      break;
    case SwipeDirection::Down:
      frontIsTarget = front.y < back.y;
      break;
  }
  target = frontIsTarget ? front : back;
  start = frontIsTarget ? back : front;
  return true;
}

engine::Routine TutorialController::PointerAnimation(engine::Vec2 start, engine::Vec2 target) {
  auto* rect =
      pointerImage ? pointerImage->gameObject().getComponent<engine::ui::RectTransform>() : nullptr;
  if (!rect) co_return;
  while (true) {
    rect->anchoredPosition = start;
    pointerImage->color.a = 0.0f;
    pointerCase = engine::tween::fade(*pointerImage, 1.0f, kFadeDuration);
    co_await engine::wait(kShownWait);
    pointerCase = engine::tween::anchorPos(*rect, target, kMoveDuration)
                      .setEase(engine::tween::Ease::InOutSine);
    co_await engine::wait(kMovedWait);
    pointerCase = engine::tween::fade(*pointerImage, 0.0f, kFadeDuration);
    co_await engine::wait(kHiddenWait);
  }
}

}  // namespace puzzle
