/*
 * Decides on each activation whether a bonus day is due, shows the row and pays the claim. Control
 * runs from onActive() through a short wait to decide(), which either shows the card object, opens
 * a day through SetupBonus() or leaves things as they are. Progress lives in the store as a show
 * flag, the next day's number, the last claim time and the latest time seen. GiveBonus() advances
 * that state, and the next decide() reads it.
 */
#include "progress/daily_bonus.h"

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "progress/claim_time.h"
#include "progress/game_constants.h"
#include "progress/main_menu_manager.h"
#include "progress/menu_support.h"
#include "progress/time_management.h"

namespace progress {

namespace {
constexpr double kCheckDelay = 0.1;       // game seconds after the panel logic wakes
constexpr double kRewardAnimSeconds = 2;  // real seconds
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 1.0f;
constexpr float kOtherDayAlpha = 0.67f;
}  // namespace

void DailyBonus::onActive() { startRoutine(CheckAfterDelay()); }

engine::Routine DailyBonus::CheckAfterDelay() {
  co_await engine::wait(kCheckDelay);
  decide();
}

// Keeps a high-water mark of the clock. If the mark says 10:00 and the clock says 09:00, the
// answer is true and the mark stays at 10:00, so repeated checks keep failing until the clock
// catches up. An equal time passes, and an unreadable mark is replaced by the present time.
bool DailyBonus::clockSetBack() {
  auto& store = engine().store();
  const int64_t now = engine().clock().utcMillis();
  if (store.HasKey(GameConstants::DAILY_BONUS_SEEN_TIME)) {
    const auto seen = decodeClaimTime(store.GetString(GameConstants::DAILY_BONUS_SEEN_TIME, ""));
    if (seen && *seen > now) return true;
  }
  store.SetString(GameConstants::DAILY_BONUS_SEEN_TIME, encodeClaimTime(now));
  store.Flush();
  return false;
}

// The order of the checks matters: the clock test comes first so that no later branch can offer a
// day on a clock set back, and the flag comes before the claim time because the last day's claim
// leaves no claim time behind.
void DailyBonus::decide() {
  auto& store = engine().store();
  if (clockSetBack()) {
    setActive(cpCardManager, true);
    return;
  }
  // GiveBonus() stores 0 here, which holds the panel back after a claim for as long as the flag
  // stays 0.
  if (GameConstants::GetDailyBonusDontShowAgain() != 1) {
    setActive(cpCardManager, true);
    return;
  }
  // No claim time means no streak to continue, so the row starts at day 0.
  if (!store.HasKey(GameConstants::DAILY_BONUS_LAST_TIME)) {
    SetupBonus(0);
    return;
  }
  const TimeManagement* time = TimeManagement::instance();
  // Without a TimeManagement the count is 0, and 0 days opens nothing.
  const int days = time ? time->wholeDays() : 0;
  if (days == 1) {
    SetupBonus(GameConstants::GetDailyBonusNumber());
  } else if (days >= 2) {
    ResetDailyBonus();
  }
}

void DailyBonus::SetupBonus(int bonusNumber) {
  if (bonusNumber < 0 || bonusNumber >= static_cast<int>(dailyBonuses.size())) {
    engine::logWarning("the daily bonus day " + std::to_string(bonusNumber) +
                       " is not in the list of " + std::to_string(dailyBonuses.size()) +
                       " days; day 0 is offered");
    bonusNumber = 0;
    // Even day 0 needs an entry, so an empty list opens no panel.
    if (dailyBonuses.empty()) return;
  }
  currentBonus = bonusNumber;
  startRoutine(OpenNextFrame());
}

engine::Routine DailyBonus::OpenNextFrame() {
  co_await engine::nextFrame();
  setActive(dailyBonusUIObject, true);
  ArrangeCurrentBonus();
}

// Rebuilds the whole row from currentBonus, so it can be called again at any time; the old pulse
// is killed first because pulse_ can hold only one.
void DailyBonus::ArrangeCurrentBonus() {
  pulse_.kill();
  for (size_t i = 0; i < dailyBonuses.size(); ++i) {
    engine::ui::Button* button = dailyBonuses[i].bonusButton;
    if (!button) continue;
    const bool due = static_cast<int>(i) == currentBonus;
    button->setInteractable(due);
    SetColor(static_cast<int>(i), engine::Color{1.0f, 1.0f, 1.0f, due ? 1.0f : kOtherDayAlpha});
    engine::Transform& transform = button->gameObject().transform();
    // Clears whatever scale an earlier pulse left, so the new one swings between 1 and 1.1.
    transform.localScale = engine::Vec3(1.0f);
    if (due) {
      pulse_ = engine::tween::scale(transform, engine::Vec3(kPulseScale, kPulseScale, 1.0f),
                                    kPulseSeconds)
                   .setLoops(-1, engine::tween::LoopType::Yoyo)
                   .setRealTime();
    }
  }
}

void DailyBonus::SetColor(int index, engine::Color colour) {
  if (index < 0 || index >= static_cast<int>(dailyBonuses.size())) return;
  engine::ui::Button* button = dailyBonuses[static_cast<size_t>(index)].bonusButton;
  if (!button) return;
  // The day's colours are white, so each image keeps its own hue and takes the alpha.
  for (auto* image : button->gameObject().getComponentsInChildren<engine::ui::Image>(true))
    image->color.a = colour.a;
}

// Pays the day, then records the claim and closes the panel. The flag, claim time and next day
// number are written before the flush so that they reach the store together.
void DailyBonus::GiveBonus(int bonusID) {
  if (bonusID < 0 || bonusID >= static_cast<int>(dailyBonuses.size())) {
    engine::logWarning("no daily bonus day " + std::to_string(bonusID));
    return;
  }
  // GiveCoins() reads the day from this field, so it must be set before that call.
  current_Bouns_Day = bonusID;
  const Bonus& day = dailyBonuses[static_cast<size_t>(bonusID)];
  if (day.bonusType == BonusType::Coins) GiveCoins();
  if (day.bonusButton) day.bonusButton->setInteractable(false);
  pulse_.kill();
  auto& store = engine().store();
  GameConstants::SetDailyBonusDontShowAgain(0);
  GameConstants::SetDailyBonusLastTime(encodeClaimTime(engine().clock().utcMillis()));
  // With seven days, claiming day 2 stores 3 as the next. Claiming day 6 has no successor, so the
  // claim time just written is removed again and the flag of 0 is what stops decide() from
  // offering day 0.
  if (bonusID + 1 < static_cast<int>(dailyBonuses.size()))
    GameConstants::SetDailyBonusNumber(bonusID + 1);
  else
    store.DeleteKey(GameConstants::DAILY_BONUS_LAST_TIME);
  store.Flush();
  setActive(dailyBonusUIObject, false);
}

// Expects current_Bouns_Day to be a valid index, as GiveBonus() ensures. The sum saturates, so a
// huge balance stops at the limit instead of wrapping to a negative one.
void DailyBonus::GiveCoins() {
  const Bonus& day = dailyBonuses[static_cast<size_t>(current_Bouns_Day)];
  auto& store = engine().store();
  store.SetInt(GameConstants::coins,
               engine::saturatingAdd(store.GetInt(GameConstants::coins, 0), day.integer, "Coins"));
  store.Flush();
  if (MainMenuManager* menu = MainMenuManager::instance()) menu->RefreshCoins();
  if (RewardAnim) {
    setActive(RewardAnim, true);
    startRoutine(HideRewardLater());
  }
}

engine::Routine DailyBonus::HideRewardLater() {
  // Real time keeps the animation's length independent of the game's time scale.
  co_await engine::waitReal(kRewardAnimSeconds);
  setActive(RewardAnim, false);
}

// Deleting the claim time is what ends the recursion: the second decide() finds no key and offers
// day 0 instead of coming back here.
void DailyBonus::ResetDailyBonus() {
  GameConstants::SetDailyBonusNumber(0);
  engine().store().DeleteKey(GameConstants::DAILY_BONUS_LAST_TIME);
  decide();
}

void DailyBonus::ClosePanel() {
  pulse_.kill();
  setActive(dailyBonusUIObject, false);
}

}  // namespace progress
