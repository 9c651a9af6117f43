/*
 * Runs the accessory scene's exits and the cat model's turn. The model's starting rotation is
 * captured on creation and serves as the target of each later turn. A turn and the delayed exit
 * both run as routines spread over frames, and at most one turn runs at a time because its handle
 * is kept and stopped first.
 */
#include "progress/confirm_selection.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/registry/registry.h"
#include "engine/scene/scene_event.h"
#include "engine/singleton.h"
#include "progress/menu_support.h"

namespace progress {

namespace {
constexpr double kLeaveDelay = 1.0;
}

Confirm_Selection* Confirm_Selection::_instance() {
  return engine::Singleton<Confirm_Selection>::find();
}

void Confirm_Selection::onCreated() {
  engine::Singleton<Confirm_Selection>::set(*this);
  // Taken before any turn starts; a rotation read later could be a half-finished one.
  if (catModel) front_ = catModel->transform().localRotation;
}

namespace {

// Degrees of heading about the vertical axis.
float yawOf(const engine::Quat& rotation) {
  const engine::Vec3 forward = rotation * engine::Vec3(0.0f, 0.0f, 1.0f);
  return glm::degrees(std::atan2(forward.x, forward.z));
}

// Turns forward from the present heading to the front at a constant speed of one circle per
// `duration`. From a heading of 90 with the front at 0, the way is 270 degrees, so a duration of 2
// takes 1.5 s.
engine::Routine turnToFront(engine::Ref<engine::GameObject> model, engine::Quat front,
                            float duration) {
  if (!model) co_return;
  const engine::Quat start = model->transform().localRotation;
  // The way still to go forward round to the front: a whole turn from the front itself.
  float angle = std::fmod(yawOf(front) - yawOf(start) + 720.0f, 360.0f);
  // Without this, a model already at the front would have nothing to turn and the call would show
  // no movement.
  if (angle < 1.0f) angle += 360.0f;
  const float seconds = duration * angle / 360.0f;
  const engine::Vec3 up{0.0f, 1.0f, 0.0f};
  float elapsed = 0;
  while (elapsed < seconds) {
    co_await engine::nextFrame();
    // The model may have gone while the routine waited, so the reference is tested again before
    // each use.
    if (!model) co_return;
    elapsed += model->engine().time().deltaTime;
    const float share = seconds > 0 ? std::min(elapsed / seconds, 1.0f) : 1.0f;
    model->transform().localRotation = glm::angleAxis(glm::radians(angle * share), up) * start;
  }
  // Lands exactly on the front, clearing rounding error; with a duration of zero or less the loop
  // is skipped and this line alone does the turn.
  model->transform().localRotation = front;
}

}  // namespace

void Confirm_Selection::TurnModel(float duration) {
  if (!catModel) return;
  if (auto* animator = catModel->getComponent<engine::Animator>()) animator->Play("CatIdle");
  // Two turns running together would both write the rotation each frame. The new one starts from
  // the angle the stopped one reached.
  stopRoutine(turn_);
  turn_ = startRoutine(turnToFront(catModel, front_, duration));
}

void Confirm_Selection::LoadScene(std::string scene) {
  startRoutine(LoadSceneAfterDelay(std::move(scene)));
}

engine::Routine Confirm_Selection::LoadSceneAfterDelay(std::string scene) {
  setActive(loading, true);
  setActive(catModel, false);
  co_await engine::wait(kLeaveDelay);
  engine().loadScene(scene);
}

void Confirm_Selection::BackButton() { engine().loadScene("CharacterSelection"); }

void Confirm_Selection::Reset_Button() {
  // The cat model dresses itself through its CatSkinManager; called by name so the accessory
  // scene also works on a model that has none.
  if (!catModel) return;
  const engine::TypeInfo* skins = engine::Registry::global().find("CatSkinManager");
  if (!skins) return;
  const engine::OperationInfo* reset = skins->findOperation("Reset_Button");
  engine::Component* manager = catModel->getComponent(*skins);
  // Does nothing unless the type, its operation and a component on this model are all found.
  if (reset && manager) engine::invokeOperation(catModel, manager, *reset, {});
}

}  // namespace progress
