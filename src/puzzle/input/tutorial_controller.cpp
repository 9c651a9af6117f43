/*
 * Runs a sequence of scripted swipes over a State kept in an engine slot, which the static
 * functions and the component share. Init or ShowHint fills the steps and sets CurrentStepId to 0;
 * setInteractables then limits input to that step's animal and starts the looping pointer. The
 * touch handler asks Approve about a swipe and calls NextStep after it, which fades the pointer
 * out and then sets up the following step or closes the tutorial. Init has to run after the spawn,
 * because it turns each carId into a live animal.
 */
#include "puzzle/input/tutorial_controller.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"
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

engine::Camera* mainCamera(engine::Engine& engine) {
  if (engine::Camera* camera = CameraController::MainCamera()) return camera;
  return engine::Camera::main(engine);
}

}  // namespace

TutorialController* TutorialController::instance() {
  return engine::Singleton<TutorialController>::find(true);
}

TutorialController::State& TutorialController::state() { return engine::currentSlot<State>(); }

void TutorialController::onCreated() {
  engine::Singleton<TutorialController>::set(*this);
  engine().slot<State>() = {};
}

void TutorialController::onDestroyed() {
  // Only the registered controller clears the shared state; another one being destroyed must not
  // wipe the steps of the one in use.
  if (engine::Singleton<TutorialController>::slot(engine()).get() != this) return;
  engine::Singleton<TutorialController>::clear(*this);
  engine().slot<State>() = {};
}

void TutorialController::Init(const Level* level) {
  if (TutorialController* controller = instance()) return controller->init(level);
  // Drops the steps of an earlier level and leaves Active false, so swipes are not checked against
  // a tutorial.
  state() = {};
  LevelObjectsSpawner::ResetInteractables();
}

void TutorialController::init(const Level* level) {
  State& s = state();
  // The old loop and fade end before the state is replaced: both act on the same pointer image,
  // and a fade left running would reach its completion and act on the new steps.
  stopPointer();
  pointerFade_.kill();
  // Faults are logged but do not stop the level: the database is then empty, GetTutorial finds
  // nothing and the level starts without a tutorial.
  if (database && !database->ensureLoaded(engine().scenesFolder())) {
    for (const std::string& fault : database->faults()) engine::logError(fault);
  }
  s.tutorial = database ? database->GetTutorial(level) : nullptr;
  s.Active = s.tutorial != nullptr;
  s.steps.clear();
  s.CurrentStepId = -1;
  if (tutorialCanvas) tutorialCanvas->setActive(s.Active);
  if (!s.Active) {
    LevelObjectsSpawner::ResetInteractables();
    return;
  }
  for (int i = 0; i < s.tutorial->StepsCount(); ++i) {
    const TutorialInfo::TutorialStep& step = s.tutorial->GetStep(i);
    s.steps.push_back({LevelObjectsSpawner::GetCar(step.carId), step.direction});
  }
  s.CurrentStepId = 0;
  engine::debugLog("TutorialController: level " + std::to_string(s.tutorial->levelIndex + 1) +
                   ", step 1 of " + std::to_string(s.steps.size()));
  SetInteractables();
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
}

void TutorialController::ShowHint(MovableController* movable, SwipeDirection direction) {
  if (TutorialController* controller = instance()) controller->showHint(movable, direction);
}

void TutorialController::showHint(MovableController* movable, SwipeDirection direction) {
  // A null animal leaves a running tutorial as it was, since nothing has been changed yet.
  if (!movable) return;
  State& s = state();
  stopPointer();
  pointerFade_.kill();
  // The single step comes from the caller, not from the database, so no TutorialInfo belongs to
  // it.
  s.tutorial = nullptr;
  s.steps = {{movable, direction}};
  s.Active = true;
  s.CurrentStepId = 0;
  if (tutorialCanvas) tutorialCanvas->setActive(true);
  SetInteractables();
}

void TutorialController::SetInteractables() {
  if (TutorialController* controller = instance()) controller->setInteractables();
}

void TutorialController::setInteractables() {
  State& s = state();
  if (s.CurrentStepId < 0 || s.CurrentStepId >= static_cast<int>(s.steps.size())) return;
  LevelObjectsSpawner::SetInteractables(
      s.steps[static_cast<size_t>(s.CurrentStepId)].movable.get());
  // Two loops at once would both move the one pointer image, so the old one stops before the new
  // one starts.
  stopPointer();
  engine::Vec2 start, target;
  if (pointerPath(start, target)) pointerRoutine_ = startRoutine(PointerAnimation(start, target));
}

bool TutorialController::Approve(engine::Vec2 inputDelta) {
  State& s = state();
  // Without an active step the answer is false, not "anything goes", so callers check Active
  // first, as UITouchHandler::drag does.
  if (!s.Active || s.CurrentStepId < 0 || s.CurrentStepId >= static_cast<int>(s.steps.size()))
    return false;
  return swipeDirectionOf(inputDelta) == s.steps[static_cast<size_t>(s.CurrentStepId)].direction;
}

void TutorialController::NextStep() {
  if (TutorialController* controller = instance()) controller->nextStep();
}

void TutorialController::nextStep() {
  State& s = state();
  s.CurrentStepId += 1;
  // Stops the loop's own tween before the fade below, otherwise both would write the image's
  // alpha.
  stopPointer();
  // The completion may come when the controller is gone, so it checks a Ref instead of relying on
  // this.
  engine::Ref<TutorialController> self = this;
  if (s.CurrentStepId < static_cast<int>(s.steps.size())) {
    engine::debugLog("TutorialController: step " + std::to_string(s.CurrentStepId + 1) + " of " +
                     std::to_string(s.steps.size()));
    fadePointer(0.0f, kFadeDuration);
    pointerFade_.onComplete([self] {
      if (self) self->setInteractables();
    });
    return;
  }
  // Reached after the last step: with two steps the id goes from 1 to 2, which is no longer below
  // the size. Active turns false at once, while the canvas and the other animals wait for the end
  // of the fade.
  s.CurrentStepId = -1;
  s.Active = false;
  engine::debugLog("TutorialController: done");
  fadePointer(0.0f, kFadeDuration);
  pointerFade_.onComplete([self] {
    if (!self) return;
    if (self->tutorialCanvas) self->tutorialCanvas->setActive(false);
    LevelObjectsSpawner::ResetInteractables();
  });
}

void TutorialController::stopPointer() {
  // The routine only starts tweens, so stopping it alone would leave the current one moving the
  // image. pointerFade_ is separate and not touched here.
  stopRoutine(pointerRoutine_);
  state().pointerCase.kill();
}

void TutorialController::fadePointer(float alpha, float duration) {
  // Both branches leave a new tween in pointerFade_, because nextStep hangs its continuation on it
  // right after this call.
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
    // Dividing by the scale turns pixels into canvas units. A 1080 x 1920 rectangle at scale 1.5
    // is 720 x 1280 units, so pixel (540, 480) becomes (360, 960). With a zero scale the camera's
    // size stays and the ratio is 1.
    if (scale.x > 0 && scale.y > 0) canvasSize = {rect.w / scale.x, rect.h / scale.y};
  }
  const engine::Vec2 ratio = canvasSize / cameraPixels;
  // Screen pixels grow downwards; canvas units grow upwards from the bottom-left corner.
  return {screenPixels.x * ratio.x, (cameraPixels.y - screenPixels.y) * ratio.y};
}

bool TutorialController::pointerPath(engine::Vec2& start, engine::Vec2& target) const {
  State& s = state();
  if (s.CurrentStepId < 0 || s.CurrentStepId >= static_cast<int>(s.steps.size())) return false;
  const Step& step = s.steps[static_cast<size_t>(s.CurrentStepId)];
  MovableController* movable = step.movable.get();
  engine::Camera* camera = mainCamera(engine());
  if (!movable || !camera) return false;
  const engine::Vec3 up(0, kPointerHeight, 0);
  const engine::Vec2 front = toCanvas(camera->worldToScreenPoint(movable->ForwardPosition() + up));
  const engine::Vec2 back = toCanvas(camera->worldToScreenPoint(movable->BackPosition() + up));
  // The target is the end lying the swipe's way on the screen, the start the other one.
  bool frontIsTarget = false;
  // Canvas y grows upwards, so Top looks for the larger y. For Left with front.x 200 and back.x
  // 350 the front is the target; on a tie it is the back.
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
  // Loops until stopPointer ends it. A round lasts 0.5 + 1.5 + 2 = 4 seconds, and the fade out
  // takes the first 0.5 of the last wait. Both ends are fixed when the routine starts, so the
  // pointer does not follow later camera movement.
  while (true) {
    rect->anchoredPosition = start;
    pointerImage->color.a = 0.0f;
    state().pointerCase = engine::tween::fade(*pointerImage, 1.0f, kFadeDuration);
    co_await engine::wait(kShownWait);
    state().pointerCase = engine::tween::anchorPos(*rect, target, kMoveDuration)
                              .setEase(engine::tween::Ease::InOutSine);
    co_await engine::wait(kMovedWait);
    state().pointerCase = engine::tween::fade(*pointerImage, 0.0f, kFadeDuration);
    co_await engine::wait(kHiddenWait);
  }
}

}  // namespace puzzle
