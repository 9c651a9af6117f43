/*
 * Switches the level's panels, controls and texts on request and keeps the player's progress,
 * coins and level choice in the key-value store, so they outlast a scene load. The setActive and
 * setText helpers skip null pointers, so a scene may leave those parts out. Fading is split in
 * two: GameplayUIState sets a target and onFrame moves the alpha towards it. For the reward bar,
 * ShowProgress counts a completion and CheckReward, called later from the offer's outcomes, pays
 * and empties it. NextLevel and LoadRandomLevel store the chosen level before they load the scene.
 */
#include "story/ui_manager.h"

#include <algorithm>

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "story/game_manager.h"
#include "story/level_manager.h"
#include "story/session_singleton.h"

namespace Mowl {

namespace {
constexpr int kRandomLevels = 10;  // random replays draw from levels 0..9
// Both the mark CheckReward pays at and the number after the slash in ShowProgress; the slider's
// own maximum is not set here.
constexpr int kLevelsPerCatReward = 2;
constexpr int kParkObjectivesPerKind = 5;
constexpr double kParkCompletionDelay = 3.3;  // real seconds
constexpr double kCatPopUpSeconds = 2.0;      // real seconds
constexpr int kOfferBonusCoins = 100;

void setActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

// For components: switches the whole object that holds it. A GameObject pointer still picks the
// plain overload above, because a non-template wins an equal match.
template <class C>
void setActive(C* component, bool active) {
  if (component) component->gameObject().setActive(active);
}

void hideBigBanner() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.hideBigBanner(); });
}

// The large banner beside a result, when the ad settings show two banners at once.
void showResultBanner() {
  ads::withTrovix([](ads::Trovix& trovix) {
    if (trovix.DoubleBannerAds)
      trovix.showBigBanner("Gameplay", ads::AdmobAdPosition::BottomRight,
                           ads::MaxAdViewPosition::BottomRight);
  });
}

void setText(engine::ui::Text* label, const std::string& text) {
  if (label) label->setText(text);
}

// Stops at the target, so a long frame cannot overshoot: from 0.9 towards 1 with a step of 0.3 the
// result is 1, not 1.2.
float moveTowards(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}
}  // namespace

UI_Manager* UI_Manager::Instance() { return sessionInstance<UI_Manager>("UI_Manager"); }

void UI_Manager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void UI_Manager::onFirstFrame() {
  // Leaves before the listener is added, so a duplicate never answers InitBehaviour.
  if (duplicate_) {
    engine().destroy(&gameObject());
    return;
  }
  setActive(actionButton, false);
  // The listener tests this Ref before its call, so an event raised after the HUD is gone does
  // nothing.
  engine::Ref<UI_Manager> self(this);
  if (auto* session = GameManager::Instance())
    session->InitBehaviour.addListener([self] {
      if (self) self->OnInit();
    });
}

void UI_Manager::onFrame() {
  // Until the first GameplayUIState call the controls keep the alpha the scene gave them.
  if (!lerpFade || !PlayerControls) return;
  PlayerControls->alpha =
      moveTowards(PlayerControls->alpha, targetAlpha, engine().time().deltaTime);
}

// ------------------------------------------------------------------ controls

void UI_Manager::OnInit() {
  // With the flag off neither look control is touched, and both keep their state from the scene.
  if (useLookJoystick) _UseLookJoystick(true);
}

void UI_Manager::_UseLookJoystick(bool val) {
  setActive(trackPad, !val);
  setActive(lookJoystick, val);
}

void UI_Manager::GameplayUIState(bool state) {
  targetAlpha = state ? 1.0f : 0.0f;
  if (PlayerControls) PlayerControls->blocksRaycasts = state;
  lerpFade = true;
}

void UI_Manager::JoystickandRun(bool state) {
  setActive(moveJoystick, state);
  setActive(runButton, state);
}

void UI_Manager::ActionButtonState(bool state) { setActive(actionButton, state); }

void UI_Manager::CineFocusControlsState(bool state) { setActive(cineFocusUI, state); }

void UI_Manager::SkipButtonState(bool value) {
  setActive(skipButton, value);
  if (value && skipButton) engine::tween::restart(skipButton->gameObject(), "TimelineSkip");
}

// ------------------------------------------------------------------ hints

void UI_Manager::GiveHint(std::string str) {
  // ShowLastHint reads the label back to decide whether there is a hint, so the text has to be set
  // first.
  setText(hintText, str);
  ShowLastHint();
}

void UI_Manager::ShowLastHint() {
  // Before the level's first hint there is nothing to show again: no empty box.
  if (!hintPanel || (hintText && hintText->text.empty())) return;
  // Shown afresh, so whatever times the box's showing starts over.
  hintPanel->setActive(false);
  hintPanel->setActive(true);
  engine::tween::restart(*hintPanel, "hintOpenTween");
}

// ------------------------------------------------------------------ park mode

void UI_Manager::TotalObjectives(int num) {
  totalParkObjectives = num;
  engine::debugLog("tots objtvs: " + std::to_string(num));
}

void UI_Manager::UpdateParkModeObjectivesIcon(engine::ui::Sprite* icon, int objNum) {
  engine::ui::Image* items[] = {item1, item2, item3};
  // Kinds count from 1 and the array from 0, so kind 2 is item2 at index 1. The range test must
  // come before the lookup.
  if (objNum < 1 || objNum > 3 || !items[objNum - 1]) return;
  items[objNum - 1]->sprite = icon;
}

void UI_Manager::UpdateParkModeObjectives(int objNum) {
  // Only a park level sets a total; a prop broken in any other level is no park objective and
  // must not complete that level.
  if (totalParkObjectives <= 0) return;
  // The common count goes up before the kind is checked, so an objective outside kinds 1 to 3
  // still counts towards the level and only its own counter is skipped.
  UpdateParkObjectivesComplete();
  int* counters[] = {&item1Counter, &item2Counter, &item3Counter};
  engine::ui::Text* texts[] = {item1Text, item2Text, item3Text};
  if (objNum < 1 || objNum > 3) return;
  int& counter = *counters[objNum - 1];
  ++counter;
  // The third break of a kind shows "3 / 5". The 5 is only text: completion compares the common
  // count with totalParkObjectives.
  setText(texts[objNum - 1],
          std::to_string(counter) + " / " + std::to_string(kParkObjectivesPerKind));
}

void UI_Manager::UpdateParkObjectivesComplete() {
  ++currentParkObjectivesComplete;
  if (currentParkObjectivesComplete < totalParkObjectives) return;
  // Real time, so a pause does not hold the completion back. The level manager is looked up when
  // the delay ends, not captured now, since the scene may have changed by then.
  invoke(
      kParkCompletionDelay,
      [] {
        if (auto* levels = LevelManager::Instance()) levels->_LevelComplete();
      },
      engine::TimeKind::Real);
}

// ------------------------------------------------------------------ pause and home

void UI_Manager::PauseGame(bool state) {
  setActive(pausePanel, state);
  (state ? OnPaused : OnResumed).invoke();
  // Set after the event, so listeners to OnPaused and OnResumed still see the old scale. Resuming
  // gives 1 whatever the scale was before the pause.
  engine().time().timeScale = state ? 0.0f : 1.0f;
}

void UI_Manager::ResumeGame() {
  hideBigBanner();
  PauseGame(false);
}

void UI_Manager::ShowHomeConfirm() {
  if (!homeConfirmPanel) return GoToHome();
  // A second request while the panel is open must stop here: it would save the scale of 0 set
  // below, and HideHomeConfirm would then leave the game frozen.
  if (homeConfirmPanel->activeSelf()) return;
  // Saved rather than taken to be 1: asked for from the pause panel the scale is 0, and declining
  // has to return to a game still paused.
  heldTimeScale_ = engine().time().timeScale;
  engine().time().timeScale = 0;
  homeConfirmPanel->setActive(true);
}

void UI_Manager::HideHomeConfirm() {
  // Without an open panel the held scale is stale, and writing it back could set a paused game
  // running.
  if (!homeConfirmPanel || !homeConfirmPanel->activeSelf()) return;
  homeConfirmPanel->setActive(false);
  engine().time().timeScale = heldTimeScale_;
}

// ------------------------------------------------------------------ results

void UI_Manager::LevelComplete(int reward) {
  // A new result may offer the double-coins button again; NoThanks_RewardedInter reads this flag.
  doubleCoinsGranted_ = false;
  // The mission is over: its hint goes with it rather than standing over the result.
  setText(hintText, "");
  setActive(hintPanel, false);
  setActive(completePanel, true);
  setText(coinsCompleteText, std::to_string(reward));
}

void UI_Manager::LevelFail() {
  setActive(failPanel, true);
  showResultBanner();
}

void UI_Manager::ShowProgress() {
  auto& store = engine().store();
  // Each call counts one completion as well as drawing it, so call it once per result. A stored 1
  // becomes 2 and shows "2/2"; if that was never paid out, the next shows "3/2".
  const int count =
      engine::saturatingAdd(store.GetInt("LevelCompleteProgress", 0), 1, "LevelCompleteProgress");
  store.SetInt("LevelCompleteProgress", count);
  if (RewardSlider) RewardSlider->setValue(static_cast<float>(count));
  setText(ProgressRewardText, std::to_string(count) + "/" + std::to_string(kLevelsPerCatReward));
}

void UI_Manager::CheckReward() {
  auto& store = engine().store();
  // At least, not exactly: a bar that passed the mark (an offer dismissed early) still pays.
  if (store.GetInt("LevelCompleteProgress", 0) < kLevelsPerCatReward) return;
  // Raised before the bar is emptied, so a listener that reads the store still finds the full
  // count.
  OnCatReward.invoke();
  store.SetInt("LevelCompleteProgress", 0);
}

void UI_Manager::RewardShown() {
  setActive(CatAnimPopUp, true);
  // Drops the timer of an earlier showing, which would otherwise hide this one before its two
  // seconds are over.
  stopRoutine(popUpHide_);
  // The timer holds a Ref because the pop-up may be destroyed with its scene before the delay
  // ends.
  engine::Ref<engine::GameObject> popUp(CatAnimPopUp);
  popUpHide_ = invoke(
      kCatPopUpSeconds,
      [popUp] {
        if (popUp) popUp->setActive(false);
      },
      engine::TimeKind::Real);
}

void UI_Manager::AddCoinsReward(int value) {
  auto& store = engine().store();
  store.SetInt("Coins", engine::saturatingAdd(store.GetInt("Coins", 0), value, "Coins"));
  store.Flush();
  RefreshCoins();
}

// Puts the whole balance into coinsCompleteText, replacing the single level's reward that
// LevelComplete wrote there.
void UI_Manager::RefreshCoins() {
  const std::string balance = std::to_string(engine().store().GetInt("Coins", 0));
  setText(coinsCompleteText, balance);
  setText(coinsFailText, balance);
}

void UI_Manager::RewardedAdNotAvailable() { setActive(rewardNotAvailableDialogue, true); }

void UI_Manager::DoubleCoinsGranted() {
  // Hiding the button is not enough: NoThanks_RewardedInter sets its state again and needs the
  // flag to keep it hidden.
  doubleCoinsGranted_ = true;
  setActive(completepanel_2xRewardBtn, false);
}

// ------------------------------------------------------------------ the rewarded-interstitial
// offer

void UI_Manager::NoThanks_RewardedInter() {
  setActive(completePanel, true);
  setActive(completepanel_2xRewardBtn, !doubleCoinsGranted_);
  showResultBanner();
}

void UI_Manager::_GrantReward() {
  auto& store = engine().store();
  store.SetInt("Coins", engine::saturatingAdd(store.GetInt("Coins", 0), kOfferBonusCoins, "Coins"));
  setText(coinsCompleteText, "200");
  store.Flush();
  setActive(rewardInterScript, false);
  CheckReward();
  const int level = store.GetInt("SelectedLevel", 0);
  // Level 0 and the odd levels get an interstitial after the reward: 0, 1 and 3 do, 2 and 4 do
  // not.
  if (level == 0 || level % 2 != 0)
    ads::withTrovix([](ads::Trovix& trovix) { trovix.ShowInterestitial("Gameplay", nullptr); });
}

void UI_Manager::_NoThanks() {
  // Turning the offer down does not cost the player a full reward bar, which is still paid here.
  CheckReward();
  setActive(rewardInterScript, false);
}

// A bonus video left early pays nothing; the result goes on with its double-coins button. The
// reward bar waits for the next completion.
void UI_Manager::_DenyReward() {
  setActive(rewardInterScript, false);
  NoThanks_RewardedInter();
}

// ------------------------------------------------------------------ leaving a result

std::string UI_Manager::sceneOfStoredMode() const {
  const int mode = engine().store().GetInt("ModeSelected", 0);
  // The stored mode is used as an index, so it is held to the table's range: with two entries,
  // mode 2 or -1 goes to the fallback, as does an entry left empty.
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
  // A count, while SelectedLevel starts from 0: with 3 unlocked, levels 0 to 2 are open and 3 is
  // the next to unlock.
  const int unlocked = store.GetInt(unlockedKey, 1);
  // Nothing is left to unlock, so play goes on with random replays. A missing TotalLevels reads as
  // 0 and leads here too.
  if (unlocked >= store.GetInt("TotalLevels", 0)) {
    LoadRandomLevel();
    return;
  }
  auto selectedNext = [&] {
    return engine::saturatingAdd(store.GetInt("SelectedLevel", 0), 1, "SelectedLevel");
  };
  // The newest open level was just played. With level 0 selected and 1 unlocked, the next is 1:
  // the count becomes 2 and level 1 is selected. The test below then compares 2 with 2 and fails.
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
  // A pause or the home confirmation can have left the scale at 0, and the reloaded level would
  // start frozen.
  engine().time().timeScale = 1;
  if (auto* session = GameManager::Instance()) session->ShowBanner();
  engine().loadScene(sceneOfStoredMode());
}

void UI_Manager::GoToHome() {
  hideBigBanner();
  setActive(loadingPanel, true);
  // Set directly instead of through HideHomeConfirm, which would put back a held 0 if the question
  // was asked during a pause.
  engine().time().timeScale = 1;
  engine().loadScene("MainMenu");
}

}  // namespace Mowl
