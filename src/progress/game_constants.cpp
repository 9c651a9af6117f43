/*
 * Forwards the typed daily bonus accessors to the current engine's store. The setters do not
 * flush, so a caller that needs the value on disk flushes afterwards, as DailyBonus::GiveBonus()
 * does.
 */
#include "progress/game_constants.h"

#include "engine/engine.h"
#include "engine/store/key_value_store.h"

namespace progress {

// An engine must be current before any accessor is called.
engine::KeyValueStore& GameConstants::store() { return engine::Engine::current()->store(); }

void GameConstants::SetDailyBonusDontShowAgain(int value) {
  store().SetInt(DAILY_BONUS_DONT_SHOW_AGAIN, value);
}

int GameConstants::GetDailyBonusDontShowAgain() {
  return store().GetInt(DAILY_BONUS_DONT_SHOW_AGAIN, 1);
}

void GameConstants::SetDailyBonusNumber(int value) { store().SetInt(DAILY_BONUS_NUMBER, value); }

int GameConstants::GetDailyBonusNumber() { return store().GetInt(DAILY_BONUS_NUMBER, 0); }

void GameConstants::SetDailyBonusLastTime(const std::string& value) {
  store().SetString(DAILY_BONUS_LAST_TIME, value);
}

std::string GameConstants::GetDailyBonusLastTime() {
  // The default still parses as a claim time: zero ticks, the start of year 1.
  return store().GetString(DAILY_BONUS_LAST_TIME, "0");
}

}  // namespace progress
