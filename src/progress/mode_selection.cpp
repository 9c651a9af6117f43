/*
 * Runs the mode menu: a story choice is stored first and level selection follows after a delay,
 * while the other buttons load a scene or open a page directly.
 */
#include "progress/mode_selection.h"

#include "engine/engine.h"
#include "engine/store/key_value_store.h"
#include "progress/menu_support.h"

namespace progress {

namespace {
constexpr double kLevelSelectionDelay = 2.0;
}

void ModeSelection::onFirstFrame() { showMenuBanner(); }

void ModeSelection::ModeNum(int num) {
  setActive(loading, true);
  auto& store = engine().store();
  // Stored before the routine starts, so the choice is in place when the next scene loads; num 3
  // stores 3 and logs "Mode_Sel_3_".
  store.SetInt("ModeSelected", num);
  store.Flush();
  startRoutine(LoadLevelSelection());
  logMenuEvent("Mode_Sel_" + std::to_string(num) + "_");
}

engine::Routine ModeSelection::LoadLevelSelection() {
  co_await engine::wait(kLevelSelectionDelay);
  engine().loadScene("LevelSelection");
}

void ModeSelection::LoadMiniGame() {
  setActive(loading, true);
  engine().loadScene("Game");
  logMenuEvent("AnimalJamModeClicked");
}

void ModeSelection::BackButton() { engine().loadScene("AccessorySelection"); }

void ModeSelection::NativeAdwithLink() {
  openLink(ExternalLink::ModeSelectionPromotion, linkNotice);
}

}  // namespace progress
