/*
 * Polls the store each frame and shows its notice on a panel, with hideAt_ serving as both the
 * deadline and the shown flag.
 */
#include "engine/store/save_notice.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"

namespace engine {

void SaveNotice::onActive() { hide(); }

void SaveNotice::onFrame() {
  KeyValueStore& store = engine().store();
  const double now = engine().time().unscaledTime;
  if (hideAt_ >= 0) {
    if (now >= hideAt_ || store.saveProblem().empty()) hide();
    return;
  }
  // Asked for only while nothing is shown; at time 10 with 8 seconds, hideAt_ becomes 18.
  const std::string notice = store.takeSaveNotice();
  if (notice.empty()) return;
  if (label != nullptr) label->setText(notice);
  if (panel != nullptr) panel->setActive(true);
  hideAt_ = now + seconds;
}

void SaveNotice::hide() {
  if (panel != nullptr) panel->setActive(false);
  hideAt_ = -1;
}

}  // namespace engine
