/*
 * Hands the component's lines to the DialogueManager and then starts the focus shot; DlgEnd ends
 * the shot before raising OnDialoguesEnd, so listeners run with the shot already over.
 */
#include "story/dialogue_trigger.h"

#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "story/action_trigger.h"
#include "story/cinematic_focus.h"
#include "story/dialogue_manager.h"

namespace Mowl {

void DialogueTrigger::_TriggerDialogue() {
  // An empty list returns before the focus shot starts, as there would be no last line to end it.
  if (dialogues.empty()) {
    engine::logError("\"" + gameObject().path() + "\" DialogueTrigger: dialogues has no line");
    return;
  }
  if (DialogueManager* manager = DialogueManager::Instance())
    manager->DuplicateDialogues(isPlayer, AI, dialogues, this);
  if (CineFocus) CineFocus->_SetCinematicFocus();
}

void DialogueTrigger::DlgEnd() {
  if (CineFocus) CineFocus->_EndCinematicFocus();
  OnDialoguesEnd.invoke();
}

}  // namespace Mowl
