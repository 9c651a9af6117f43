#include "progress/character_selection.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "progress/game_constants.h"
#include "progress/menu_support.h"

namespace progress {

namespace {
constexpr double kLeaveDelay = 1.0;
}

void CharacterSelection::onFirstFrame() {
  if (coinText) coinText->setText(std::to_string(engine().store().GetInt(GameConstants::coins, 0)));
}

void CharacterSelection::LoadScene(std::string scene) {
  ShowInterstitial();
  startRoutine(LoadSceneAfterDelay(std::move(scene)));
}

engine::Routine CharacterSelection::LoadSceneAfterDelay(std::string scene) {
  setActive(loading, true);
  setActive(catModel, false);
  co_await engine::wait(kLeaveDelay);
  engine().loadScene(scene);
}

void CharacterSelection::ShowInterstitial() { showMenuInterstitial(); }

}  // namespace progress
