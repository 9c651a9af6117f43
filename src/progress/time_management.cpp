/*
 * Turns the stored claim time into elapsed milliseconds and sets the daily bonus flag once a whole
 * day has passed. onCreated claims the singleton or asks for its own removal, then measures in
 * both cases; onDestroyed gives the claim back.
 */
#include "progress/time_management.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "progress/claim_time.h"
#include "progress/game_constants.h"

namespace progress {

namespace {
constexpr int64_t kMillisPerDay = 86'400'000;
}

// Only the registered instance counts: one found in a scene may be a later duplicate.
TimeManagement* TimeManagement::instance() {
  // Null before the first claim and while the owner is leaving, so callers must check.
  TimeManagement* live = engine::Singleton<TimeManagement>::get();
  return live && !engine::Singleton<TimeManagement>::leaving(*live) ? live : nullptr;
}

void TimeManagement::onCreated() {
  if (engine::Singleton<TimeManagement>::claim(*this))
    engine().dontDestroyOnLoad(&gameObject());
  else
    engine().destroy(&gameObject());
  GetTheTimeDifference();
}

void TimeManagement::onDestroyed() { engine::Singleton<TimeManagement>::clear(*this); }

void TimeManagement::GetTheTimeDifference() {
  const engine::Clock& clock = engine().clock();
  currentDate = clock.localMillis();
  auto& store = engine().store();
  // With no claim stored, the difference stays 0 and the flag is not touched.
  int64_t lastLocal = currentDate;
  measured = true;
  if (store.HasKey(GameConstants::DAILY_BONUS_LAST_TIME)) {
    const std::string text = store.GetString(GameConstants::DAILY_BONUS_LAST_TIME, "");
    const auto lastUtc = decodeClaimTime(text);
    if (!lastUtc) {
      engine::logWarning("the stored daily bonus claim time \"" + text +
                         "\" is not a number; no bonus is due this run");
      measured = false;
      bonusTimeDifference = 0;
      return;
    }
    // Local time with today's offset, as the claim was stored in UTC.
    lastLocal = *lastUtc + (clock.localMillis() - clock.utcMillis());
  }
  // Both times carry the same offset, so it cancels out. A claim 25 hours ago gives 90,000,000 ms,
  // one whole day; 23 hours gives 0.
  bonusTimeDifference = currentDate - lastLocal;
  if (wholeDays() >= 1) GameConstants::SetDailyBonusDontShowAgain(1);
}

int TimeManagement::wholeDays() const {
  if (!measured) return 0;
  const int64_t days = bonusTimeDifference / kMillisPerDay;
  // Limited before the cast, so that a wildly wrong stored time cannot overflow int.
  return days > 1'000'000 ? 1'000'000 : days < -1'000'000 ? -1'000'000 : static_cast<int>(days);
}

}  // namespace progress
