/*
 * Counts game time down from `seconds`, refreshes the label each running frame and raises OnTimeUp
 * once at zero; stopping or deactivation ends the count without the event.
 */
#include "story/level_countdown.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"

namespace Mowl {

std::string LevelCountdown::format(double left) {
  // Rounds up, so 0:00 appears only when the time is out: 59.2 shows 1:00 and 9.5 shows 0:10.
  // Taking off 1e-9 keeps a rounding leftover just above 60 from showing as 1:01.
  const long whole = left > 0 ? static_cast<long>(std::ceil(left - 1e-9)) : 0;
  const long secondsPart = whole % 60;
  return std::to_string(whole / 60) + (secondsPart < 10 ? ":0" : ":") + std::to_string(secondsPart);
}

void LevelCountdown::_StartCountdown() {
  running_ = true;
  left_ = seconds;
  show(true);
}

void LevelCountdown::_StopCountdown() {
  running_ = false;
  show(false);
}

void LevelCountdown::show(bool shown) {
  if (panel) panel->setActive(shown);
  if (label && shown) label->setText(format(left_));
}

void LevelCountdown::onFrame() {
  if (!running_) return;
  left_ -= engine().time().deltaTime;
  if (label) label->setText(format(left_));
  if (left_ > 1e-9) return;
  // Cleared before the event, so a listener that calls _StartCountdown is not stopped again on
  // return.
  running_ = false;
  OnTimeUp.invoke();
}

void LevelCountdown::onInactive() {
  if (running_) _StopCountdown();
}

}  // namespace Mowl
