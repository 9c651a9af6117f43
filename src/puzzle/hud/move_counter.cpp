/*
 * Keeps the swipe count in the one live MoveCounter and rewrites the label after each change. The
 * static calls look the instance up themselves and do nothing when there is none, so callers need
 * no check.
 */
#include "puzzle/hud/move_counter.h"

#include <string>

#include "engine/singleton.h"
#include "engine/ui/graphic.h"

namespace puzzle {

MoveCounter* MoveCounter::instance() { return engine::Singleton<MoveCounter>::find(true); }

void MoveCounter::Count() {
  if (MoveCounter* counter = instance()) {
    ++counter->moves_;
    counter->show();
  }
}

void MoveCounter::Reset() {
  if (MoveCounter* counter = instance()) {
    counter->moves_ = 0;
    counter->show();
  }
}

void MoveCounter::show() {
  if (movesText) movesText->setText("MOVES " + std::to_string(moves_));
}

void MoveCounter::onCreated() {
  engine::Singleton<MoveCounter>::set(*this);
  // Writes "MOVES 0" at once, replacing whatever text the label was set up with.
  show();
}

void MoveCounter::onDestroyed() { engine::Singleton<MoveCounter>::clear(*this); }

}  // namespace puzzle
