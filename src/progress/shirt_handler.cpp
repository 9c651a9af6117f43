/*
 * Reads the stored skin position on activation and switches that panel on; a position outside
 * Panels, or a null entry, is only logged.
 */
#include "progress/shirt_handler.h"

#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"

namespace progress {

void Shirt_handler::onActive() {
  const int selected = engine().store().GetInt("SelectedSkin", 0);
  // Both bounds come before the null test, because that test already indexes Panels.
  if (selected < 0 || selected >= static_cast<int>(Panels.size()) || !Panels[selected]) {
    engine::debugLog("Shirt_handler: no shirt panel for cat " + std::to_string(selected) + " (" +
                     gameObject().path() + ")");
    return;
  }
  // The other panels are left as they are.
  Panels[static_cast<size_t>(selected)]->setActive(true);
}

}  // namespace progress
