/*
 * Shows a text and schedules one Hide; a new Show first stops the pending one, so an older timer
 * cannot cut the new message short.
 */
#include "progress/toast.h"

#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "progress/menu_support.h"

namespace progress {

void Toast::Show(std::string text) {
  if (label) label->setText(std::move(text));
  gameObject().setActive(true);
  stopRoutine(hiding_);
  hiding_ = invoke(
      seconds, [this] { Hide(); }, engine::TimeKind::Real);
}

void Toast::Hide() { gameObject().setActive(false); }

void answerLockedTap(engine::GameObject* control, Toast* toast, const std::string& text) {
  if (control) restartAnimation(*control, "locked");
  if (toast) toast->Show(text);
}

}  // namespace progress
