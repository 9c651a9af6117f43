#include "progress/confirm_selection.h"

#include "engine/engine.h"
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

void Confirm_Selection::onCreated() { engine::Singleton<Confirm_Selection>::set(*this); }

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
  if (reset && manager) engine::invokeOperation(catModel, manager, *reset, {});
}

}  // namespace progress
