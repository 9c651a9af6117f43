/*
 * Lends the one action button to whichever component assigned it last: assigning replaces its
 * listeners and shows it, and a press raises OnButtonPress, hides it and plays a tween.
 */
#include "story/action_button_assign.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/selectable.h"
#include "story/ui_manager.h"

namespace Mowl {

engine::ui::Button* ActionButtonAssign::button() {
  // A button set beforehand wins; otherwise the HUD's is looked up and remembered.
  if (!actionButton)
    if (UI_Manager* hud = UI_Manager::Instance()) actionButton = hud->actionButton;
  if (!actionButton)
    engine::debugLog("\"" + gameObject().path() + "\": no action button to assign");
  return actionButton.get();
}

void ActionButtonAssign::_AssignEvents() {
  engine::ui::Button* target = button();
  if (!target) return;
  target->onClick.removeAllListeners();
  // The button can outlive this component, so the listener holds a Ref and does nothing once it is
  // gone.
  engine::Ref<ActionButtonAssign> self(this);
  target->onClick.addListener([self] {
    if (self) self->ActionButton();
  });
  target->gameObject().setActive(true);
}

void ActionButtonAssign::_CancelEvents() {
  engine::ui::Button* target = button();
  if (!target) return;
  target->onClick.removeAllListeners();
  target->gameObject().setActive(false);
}

void ActionButtonAssign::ActionButton() {
  OnButtonPress.invoke();
  if (engine::ui::Button* target = actionButton.get()) target->gameObject().setActive(false);
  engine::tween::play(gameObject(), "actionBtnTween");
}

}  // namespace Mowl
