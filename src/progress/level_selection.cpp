/*
 * Builds the level screen from the stored mode and its unlocked count, then handles level choice,
 * taps on locks and the start of the story scene. showCurrentMode() runs once on the first frame
 * and fills currentMod, allLevels and locks, which the other handlers rely on. SelectLevel()
 * enables the start button, and LoadScene() then takes the scene name from currentMod.
 */
#include "progress/level_selection.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/selectable.h"
#include "progress/menu_support.h"
#include "progress/toast.h"

namespace progress {

namespace {
constexpr double kStartDelay = 1.5;

void setInteractable(engine::ui::Button* button, bool interactable) {
  if (button) button->setInteractable(interactable);
}
}  // namespace

void LevelSelection::onFirstFrame() {
  showMenuBanner();
  showCurrentMode();
}

void LevelSelection::showCurrentMode() {
  // Hides each panel first, so only the chosen mode's panel is left showing.
  for (auto& mode : Modes) setActive(mode.parent, false);
  if (Modes.empty()) {
    engine::logError("LevelSelection on \"" + gameObject().path() + "\": no modes configured");
    return;
  }
  auto& store = engine().store();
  int m = store.GetInt("ModeSelected", 0);
  if (m < 0 || m >= static_cast<int>(Modes.size())) {
    engine::logError("stored \"ModeSelected\" = " + std::to_string(m) + " names no mode of \"" +
                     gameObject().path() + "\" (" + std::to_string(Modes.size()) +
                     " modes); showing mode 0");
    m = 0;
  }
  // Points into the Modes vector, so adding or removing modes afterwards would leave it dangling.
  currentMod = &Modes[static_cast<size_t>(m)];
  setActive(currentMod->parent, true);
  // These are copies of the mode's lists; later changes to the mode's own lists do not show here.
  allLevels = currentMod->allLevels;
  locks = currentMod->locks;
  engine::debugLog("Current mode selected is: " + std::to_string(currentMod->modeNum));

  // The number is the list position, not modeNum: position 2 gives "Mode2UnlockedLevels".
  const std::string unlockedKey = "Mode" + std::to_string(m) + "UnlockedLevels";
  if (!store.HasKey(unlockedKey)) {
    // A mode seen for the first time starts with one level open.
    store.SetInt(unlockedKey, 1);
    engine::debugLog("Mode: " + std::to_string(m) + ": Levels Initialized!");
  }
  store.SetInt("TotalLevels", static_cast<int>(allLevels.size()));

  // Everything is locked first, so the loop below only has to open what the count allows.
  for (auto* button : allLevels) setInteractable(button, false);
  for (auto* lock : locks) setActive(lock, true);
  // A count beyond the buttons (damaged store) opens every button and no more.
  const int shown = static_cast<int>(std::max(allLevels.size(), locks.size()));
  // A count of 3 opens positions 0, 1 and 2. The limit is the longer of the two lists, so each
  // list is checked separately before it is indexed.
  for (int i = 0; i < store.GetInt(unlockedKey, 1) && i < shown; ++i) {
    if (i < static_cast<int>(allLevels.size())) setInteractable(allLevels[i], true);
    if (i < static_cast<int>(locks.size())) setActive(locks[i], false);
  }
  // Stays disabled until SelectLevel() has stored a choice.
  setInteractable(startBtn, false);
}

// Stores the zero-based position and flushes it at once. The "selected" animation is paused on all
// buttons before it restarts on the chosen one, so only one level stands out.
void LevelSelection::SelectLevel(int num) {
  auto& store = engine().store();
  store.SetInt("SelectedLevel", num);
  store.Flush();
  selectedLevel = num;
  for (auto* button : allLevels)
    if (button) pauseAnimation(button->gameObject(), "selected");
  if (num >= 0 && num < static_cast<int>(allLevels.size()) && allLevels[num])
    restartAnimation(allLevels[num]->gameObject(), "selected");
  if (startBtn) {
    restartAnimation(startBtn->gameObject(), "shake");
    startBtn->setInteractable(true);
  }
}

// The count of open levels is also the one-based number of the last open one. With 3 open, a tap
// on position 5 says that level 6 is locked and level 3 must be finished.
void LevelSelection::LockedLevel(int num) {
  if (num < 0 || num >= static_cast<int>(allLevels.size())) return;
  const int m = engine().store().GetInt("ModeSelected", 0);
  // At least 1, so the notice never asks for level 0.
  const int unlocked =
      std::max(1, engine().store().GetInt("Mode" + std::to_string(m) + "UnlockedLevels", 1));
  const std::string text = "Level " + std::to_string(num + 1) + " is locked. Finish level " +
                           std::to_string(unlocked) + " to open the next one.";
  engine::ui::Button* button = allLevels[static_cast<size_t>(num)];
  answerLockedTap(button ? &button->gameObject() : nullptr, lockedNotice, text);
}

void LevelSelection::LoadScene() { startRoutine(LoadSceneWithName()); }

engine::Routine LevelSelection::LoadSceneWithName() {
  setActive(loading, true);
  ShowInterstitial();
  co_await engine::wait(kStartDelay);
  // currentMod is still null when no modes are configured, so this logs the problem instead of
  // loading a scene without a name.
  if (!currentMod || currentMod->targetScene.empty()) {
    engine::logError("LevelSelection on \"" + gameObject().path() +
                     "\": the current mode names no story scene");
    co_return;
  }
  engine().loadScene(currentMod->targetScene);
}

void LevelSelection::BackButton() { engine().loadScene("ModeSelection"); }

// The event carries the zero-based position: choosing the fifth level gives
// "Lvl_Sel_4_Level_Loading".
void LevelSelection::Analytics() {
  logMenuEvent("Lvl_Sel_" + std::to_string(selectedLevel) + "_Level_Loading");
}

void LevelSelection::ShowInterstitial() { showMenuInterstitial(); }

}  // namespace progress
