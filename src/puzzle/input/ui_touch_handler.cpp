/*
 * Turns pointer events into swipes, button presses and prop taps, finding what lies under the
 * pointer with a physics ray limited to one layer. A press on an interactable animal is kept in
 * dragData; drag waits until the pointer is farther away than the threshold, then commits one
 * swipe and forgets the press. While a tutorial is active the swipe must be approved first, and it
 * then advances the step. A release looks for a prop instead.
 */
#include "puzzle/input/ui_touch_handler.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/singleton.h"
#include "engine/ui/selectable.h"
#include "engine/view/camera.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/camera_controller.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/board/puzzle_layers.h"
#include "puzzle/board/traffic_light.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/hud/move_counter.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/hud/world_space_button.h"
#include "puzzle/input/tutorial_controller.h"

namespace puzzle {

engine::Vec2 swipeDelta(engine::Vec2 pressPixels, engine::Vec2 currentPixels) {
  // Pixel y grows downwards, so y is flipped by swapping the operands. From (300, 400) to (200,
  // 390) the result is (100, -10), which swipeDirectionOf reads as Left.
  return {pressPixels.x - currentPixels.x, currentPixels.y - pressPixels.y};
}

namespace {

engine::Camera* mainCamera(engine::Engine& engine) {
  if (engine::Camera* camera = CameraController::MainCamera()) return camera;
  return engine::Camera::main(engine);
}

// The nearest collider of `layer` under the pointer within `distance`.
bool pick(engine::Engine& engine, engine::Vec2 pointer, int layer, float distance,
          engine::physics::RaycastHit& hit) {
  engine::Camera* camera = mainCamera(engine);
  if (!camera) return false;
  const engine::Ray ray = camera->screenPointToRay(pointer);
  // The ray takes a bit mask, not a layer number: layer 10 becomes 1 << 10 = 1024.
  return engine::physics::world(engine).raycast(ray.origin, ray.direction, distance, 1 << layer,
                                                hit);
}

// The prop a collider belongs to: on its object or a parent (props are built of parts).
EnvironmentProp* findProp(engine::GameObject& object) {
  // Goes from the hit object up to the root, so the nearest prop wins; a disabled one is passed
  // over and the search continues.
  for (engine::Transform* t = &object.transform(); t; t = t->parent())
    for (const auto& component : t->gameObject().components())
      if (auto* prop = dynamic_cast<EnvironmentProp*>(component.get());
          prop && component->isActiveAndEnabled())
        return prop;
  return nullptr;
}

}  // namespace

bool submitWorldButton(engine::GameObject& target) {
  bool pressed = false;
  if (auto* standIn = target.getComponentInParent<WorldSpaceButton>()) {
    pressed = standIn->Submit();
  } else if (auto* button = target.getComponentInParent<engine::ui::Button>();
             button && button->interactable && button->isActiveAndEnabled()) {
    button->onClick.invoke();
    pressed = true;
  }
  if (pressed) engine::debugLog("UITouchHandler: pressed " + target.path());
  return pressed;
}

float UITouchHandler::DragThresholdFor(const MovableController& movable) {
  engine::Camera* camera = mainCamera(movable.engine());
  if (!camera) return kDragThreshold;
  const engine::Vec3 at = movable.Position();
  const engine::Vec3 here = camera->worldToScreenPoint(at);
  // The threshold is half the shorter screen length of a one-unit step along x or z, so small
  // cells need a shorter drag. Steps of 60 and 40 pixels give 20, if that lies within the limits.
  // kSmallestDrag must not exceed kDragThreshold, or std::clamp is undefined.
  float cell = kDragThreshold * 2;
  for (const engine::Vec3& step : {engine::Vec3(1, 0, 0), engine::Vec3(0, 0, 1)}) {
    const engine::Vec3 there = camera->worldToScreenPoint(at + step);
    cell = std::min(cell, glm::length(engine::Vec2(there) - engine::Vec2(here)));
  }
  return std::clamp(cell / 2, kSmallestDrag, kDragThreshold);
}

UITouchHandler::State& UITouchHandler::state() { return engine::currentSlot<State>(); }

void UITouchHandler::onCreated() { engine().slot<State>().Enabled = false; }

engine::GameObject* UITouchHandler::worldButtonAt(engine::Vec2 pointer) const {
  engine::physics::RaycastHit hit;
  if (!pick(engine(), pointer, kWorldButtonLayer, engine::physics::kInfinity, hit)) return nullptr;
  // The layer alone is not enough; the nearest collider must also carry the tag.
  if (!hit.collider || !hit.collider->compareTag(kWorldButtonTag)) return nullptr;
  return hit.gameObject;
}

void UITouchHandler::onPointerDown(const engine::ui::PointerEventData& event) {
  if (!engine().slot<State>().Enabled) return;
  if (GameController::state().WinStage) {
    // A world button takes the press for itself. Without the return, pressing it would also
    // collect the coins and go to the next level.
    if (engine::GameObject* button = worldButtonAt(event.position)) {
      submitWorldButton(*button);
      return;
    }
    if (EnvironmentController* environment = LevelController::Environment())
      environment->CollectCoins();
    GameController::state().TurnsAfterRewardVideo += 1;
    GameController::NextLevel(true);
  }
  // The press that starts the game is not used up: it can grab an animal below.
  if (GameController::state().StartStage) GameController::StartGame();

  engine::physics::RaycastHit hit;
  if (!pick(engine(), event.position, kAnimalLayer, kPickDistance, hit) || !hit.gameObject) return;
  auto* movable = hit.gameObject->getComponentInParent<MovableController>();
  if (!movable || !movable->IsInteractable) return;
  isMouseDown = true;
  dragData.Movable = movable;
  dragData.PressPosition = event.position;
  // Measured once at the press, so the distance needed stays the same during the whole drag.
  dragData.Threshold = DragThresholdFor(*movable);
}

void UITouchHandler::onDrag(const engine::ui::PointerEventData& event) { drag(event.position); }

void UITouchHandler::drag(engine::Vec2 pointer) {
  if (!isMouseDown) return;
  const engine::Vec2 delta = swipeDelta(dragData.PressPosition, pointer);
  if (glm::length(delta) <= dragData.Threshold) return;
  MovableController* movable = dragData.Movable.get();
  // The animal can disappear between press and drag; the press is then dropped.
  if (!movable) {
    isMouseDown = false;
    return;
  }
  if (TutorialController::state().Active) {
    // delta still counts from the press point, so the finger can turn to the right direction
    // without being lifted.
    if (!TutorialController::Approve(delta)) return;  // the press stays tracked
    swipe(*movable, delta);
    TutorialController::NextStep();
    return;
  }
  swipe(*movable, delta);
  // Only a swipe outside a tutorial shows the replay button; the tutorial branch has returned.
  UIController::SetReplayButtonVisibility(true);
}

void UITouchHandler::swipe(MovableController& movable, engine::Vec2 delta) {
  // Cleared before the move, so later drag events of the same press cannot swipe again.
  isMouseDown = false;
  // Numbered as the level's records are (and the animals' names, "Animals/Animal2").
  engine::debugLog("UITouchHandler: swiped animal " +
                   std::to_string(LevelObjectsSpawner::DataIndexOf(movable)) + " " +
                   swipeDirectionName(swipeDirectionOf(delta)));
  movable.TryMove(delta);
  // Counts the swipe whatever TryMove made of it.
  MoveCounter::Count();
}

void UITouchHandler::onPointerUp(const engine::ui::PointerEventData& event) {
  // Ends the press even when the drag stayed below the threshold, so the next drag needs a new
  // press.
  isMouseDown = false;
  engine::physics::RaycastHit hit;
  if (!pick(engine(), event.position, kPropLayer, kPickDistance, hit) || !hit.collider) return;
  if (EnvironmentProp* prop = findProp(hit.collider->gameObject())) {
    engine::debugLog("UITouchHandler: tapped " + hit.collider->gameObject().path());
    prop->Tap();
  }
}

}  // namespace puzzle
