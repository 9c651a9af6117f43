#include "story/ui_manager.h"

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "story/game_manager.h"
#include "story/session_singleton.h"

namespace Mowl {

namespace {
constexpr int kRandomLevels = 10;  // random replays draw from levels 0..9
constexpr int kLevelsPerCatReward = 2;

void setActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

void hideBigBanner() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.hideBigBanner(); });
}
}  // namespace

UI_Manager* UI_Manager::Instance() { return sessionInstance<UI_Manager>("UI_Manager"); }

void UI_Manager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void UI_Manager::onFirstFrame() {
  if (duplicate_) engine().destroy(&gameObject());
}

void UI_Manager::LevelComplete(int reward) {
  setActive(completePanel, true);
  if (coinsCompleteText) coinsCompleteText->setText(std::to_string(reward));
}

void UI_Manager::LevelFail() {
  setActive(failPanel, true);
  ads::withTrovix([](ads::Trovix& trovix) {
    if (trovix.DoubleBannerAds)
      trovix.showBigBanner("Gameplay", ads::AdmobAdPosition::BottomRight,
                           ads::MaxAdViewPosition::BottomRight);
  });
}

void UI_Manager::ShowProgress() {
  auto& store = engine().store();
  const int count =
      engine::saturatingAdd(store.GetInt("LevelCompleteProgress", 0), 1, "LevelCompleteProgress");
  store.SetInt("LevelCompleteProgress", count);
  if (RewardSlider) RewardSlider->setValue(static_cast<float>(count));
  if (ProgressRewardText)
    ProgressRewardText->setText(std::to_string(count) + "/" + std::to_string(kLevelsPerCatReward));
}

void UI_Manager::RewardedAdNotAvailable() { setActive(rewardNotAvailableDialogue, true); }

std::string UI_Manager::sceneOfStoredMode() const {
  const int mode = engine().store().GetInt("ModeSelected", 0);
  if (mode >= 0 && mode < static_cast<int>(sceneAgainstModeNum.size()) &&
      !sceneAgainstModeNum[static_cast<size_t>(mode)].empty())
    return sceneAgainstModeNum[static_cast<size_t>(mode)];
  engine::Scene* running = engine().activeScene();
  const std::string fallback = running ? running->name : "MainMenu";
  engine::logError("\"" + gameObject().path() + "\" sceneAgainstModeNum has no scene for mode " +
                   std::to_string(mode) + "; reloading \"" + fallback + "\"");
  return fallback;
}

void UI_Manager::NextLevel() {
  auto& store = engine().store();
  const int mode = store.GetInt("ModeSelected", 0);
  const std::string unlockedKey = "Mode" + std::to_string(mode) + "UnlockedLevels";
  const int unlocked = store.GetInt(unlockedKey, 1);
  if (unlocked >= store.GetInt("TotalLevels", 0)) {
    LoadRandomLevel();
    return;
  }
  auto selectedNext = [&] {
    return engine::saturatingAdd(store.GetInt("SelectedLevel", 0), 1, "SelectedLevel");
  };
  if (selectedNext() == unlocked) {
    store.SetInt(unlockedKey, unlocked + 1);  // below TotalLevels here
    store.SetInt("SelectedLevel", unlocked);
    engine::debugLog("Loading new level");
  }
  // Read again: after an unlock this test fails, so a level never advances twice.
  if (selectedNext() < store.GetInt(unlockedKey, 1)) {
    store.SetInt("SelectedLevel", selectedNext());
    engine::debugLog("Loading next old level");
  }
  setActive(loadingPanel, true);
  engine().loadScene(sceneOfStoredMode());
  if (auto* session = GameManager::Instance()) session->ShowInterstitial();
}

void UI_Manager::LoadRandomLevel() {
  const int level = engine().random().range(0, kRandomLevels);
  engine().store().SetInt("SelectedLevel", level);
  engine().loadScene(sceneOfStoredMode());
  engine::debugLog("Loading random level " + std::to_string(level));
}

void UI_Manager::RestartGame() {
  hideBigBanner();
  setActive(loadingPanel, true);
  engine().time().timeScale = 1;
  if (auto* session = GameManager::Instance()) session->ShowBanner();
  engine().loadScene(sceneOfStoredMode());
}

void UI_Manager::GoToHome() {
  hideBigBanner();
  setActive(loadingPanel, true);
  engine().time().timeScale = 1;
  engine().loadScene("MainMenu");
}

}  // namespace Mowl
