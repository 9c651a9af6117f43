/*
 * Carries a story scene's levels from the stored choice to the win or loss. On creation every
 * level goes dark and the object claims the session slot; the first frame then removes a
 * duplicate, or raises the loading panel and hooks up Init, which reads "SelectedLevel", finds the
 * player and shows the level. _LevelComplete and _LevelFail later pass the outcome to the HUD, the
 * event log and the level's own events. Those two look the level up by list position while loading
 * goes by index, so entry k must carry index k.
 */
#include "story/level_manager.h"

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "story/game_manager.h"
#include "story/level1.h"
#include "story/movement_capsule.h"
#include "story/session_singleton.h"
#include "story/ui_manager.h"

namespace Mowl {

namespace {
constexpr int kCompletionCoins = 100;  // whatever the level's `reward` shows
constexpr double kRateUsDelay = 7.3;

void hideBigBanner() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.hideBigBanner(); });
}

void logEvent(const std::string& name) {
  ads::withTrovix([&](ads::Trovix& trovix) { trovix.logEvent(name); });
}
}  // namespace

LevelManager* LevelManager::Instance() { return sessionInstance<LevelManager>("LevelManager"); }

void LevelManager::onCreated() {
  DeactivateAllLevels();
  duplicate_ = !claimSessionInstance(*this);
}

void LevelManager::onFirstFrame() {
  // A duplicate returns before hooking up Init, so it neither loads a level nor logs a start.
  if (duplicate_) {
    engine().destroy(&gameObject());
    return;
  }
  hideBigBanner();
  auto* hud = UI_Manager::Instance();
  if (hud && hud->loadingPanel) hud->loadingPanel->setActive(true);
  onInitBehaviour(*this, &LevelManager::Init);
}

void LevelManager::Init() {
  selectedLevel = engine().store().GetInt("SelectedLevel", 0);
  // A stored 7 with no entry for 7 becomes 0, and the 0 is written back so the next start does not
  // meet the 7 again.
  if (!hasLevel(selectedLevel)) {
    engine::debugLog("Stored level " + std::to_string(selectedLevel) + " matches no level of \"" +
                     gameObject().path() + "\"; loading level 0");
    selectedLevel = 0;
    engine().store().SetInt("SelectedLevel", 0);
  }
  // Set before loading, since LoadSelectedLevel places this player and enables its capsule.
  if (auto* session = GameManager::Instance()) player = session->playerObject();
  LoadSelectedLevel(selectedLevel);
  auto* hud = UI_Manager::Instance();
  if (hud && hud->loadingPanel) hud->loadingPanel->setActive(false);
  logEvent("UserStarted_LevelNo_" + std::to_string(selectedLevel));
}

bool LevelManager::hasLevel(int lvl) const {
  for (const auto& entry : levels)
    if (entry.index == lvl && entry.level) return true;
  return false;
}

void LevelManager::LoadSelectedLevel(int lvl) {
  hideBigBanner();
  // Every entry with the index is shown, and a match is switched off and on again.
  for (const auto& entry : levels) {
    if (!entry.level) continue;
    entry.level->gameObject().setActive(false);
    if (entry.index != lvl) continue;
    hideBigBanner();
    entry.level->gameObject().setActive(true);
    // The pose comes before the capsule, because switching the capsule on snaps the camera behind
    // wherever the player then stands. OnInit comes last, so its listeners find the level on and
    // the player placed.
    if (entry.level->position) AlignPlayer(*entry.level->position);
    setMovementCapsuleEnabled(player, true);
    entry.level->OnInit.invoke();
  }
}

void LevelManager::AlignPlayer(engine::Transform& t) {
  if (!player) return;
  // Local values are copied, so the two poses agree in the world only while both parents have the
  // same transform.
  player->transform().localPosition = t.localPosition;
  player->transform().localRotation = t.localRotation;
}

void LevelManager::DeactivateAllLevels() {
  for (const auto& entry : levels)
    if (entry.level) entry.level->gameObject().setActive(false);
}

Level1* LevelManager::playedLevel(const char* doing) const {
  if (selectedLevel >= 0 && selectedLevel < static_cast<int>(levels.size()) &&
      levels[static_cast<size_t>(selectedLevel)].level)
    return levels[static_cast<size_t>(selectedLevel)].level;
  engine::debugLog(std::string(doing) + ": \"" + gameObject().path() + "\" has no level at " +
                   std::to_string(selectedLevel));
  return nullptr;
}

void LevelManager::_LevelComplete() {
  const int n = selectedLevel;
  Level1* level = playedLevel("Level complete");
  auto* hud = UI_Manager::Instance();
  if (hud) hud->LevelComplete(level ? level->reward : kCompletionCoins);
  auto& store = engine().store();
  // A stored 250 becomes 350; near the integer limit the sum is held there instead of wrapping.
  store.SetInt("Coins", engine::saturatingAdd(store.GetInt("Coins", 0), kCompletionCoins, "Coins"));
  logEvent("level_no_" + std::to_string(n) + "_completed");
  startRoutine(DelayInRateUs());
  if (level) level->OnLevelComplete.invoke();
  if (hud) hud->ShowProgress();
}

void LevelManager::_LevelFail() {
  const int n = selectedLevel;
  Level1* level = playedLevel("Level fail");
  if (auto* hud = UI_Manager::Instance()) hud->LevelFail();
  logEvent("level_no_" + std::to_string(n) + "_Failed");
  if (level) level->OnLevelFail.invoke();
}

engine::Routine LevelManager::DelayInRateUs() {
  // Read before the wait, so selecting another level during the delay does not change the number;
  // level 0 is offered as 1.
  const int levelNumber = engine::saturatingAdd(selectedLevel, 1);
  co_await engine::wait(kRateUsDelay);
  ads::withTrovix([&](ads::Trovix& trovix) { trovix.ShowRateUsDialog(levelNumber); });
}

}  // namespace Mowl
