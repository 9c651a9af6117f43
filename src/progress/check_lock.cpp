/*
 * Reads the item's stored unlock flag on activation; an absent key counts as 0 and keeps the
 * overlay.
 */
#include "progress/check_lock.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"

namespace progress {

void Check_lock::onActive() {
  if (engine().store().GetInt(unlockKey(_cat, Id_Num), 0) == 1) gameObject().setActive(false);
}

}  // namespace progress
