/*
 * Steps through a private copy of a dialogue's lines. DuplicateDialogues loads them and shows the
 * first; each ContinueButton press then shows the next or, past the last, calls DialogueEnd, which
 * closes the box and tells the trigger. Each line passes through TriggerDialogue, which sets the
 * text, plays the action and raises the event, in that order.
 */
#include "story/dialogue_manager.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "story/action_trigger.h"
#include "story/dialogue_trigger.h"
#include "story/game_manager.h"
#include "story/session_singleton.h"

namespace Mowl {

DialogueManager* DialogueManager::Instance() {
  return sessionInstance<DialogueManager>("DialogueManager");
}

void DialogueManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void DialogueManager::onFirstFrame() {
  if (duplicate_) {
    engine().destroy(&gameObject());
    return;
  }
  onInitBehaviour(*this, &DialogueManager::Init);
  if (continueBtn) {
    // The listener holds a Ref and not `this`, so a click after the manager is gone does nothing.
    engine::Ref<DialogueManager> self(this);
    continueBtn->onClick.addListener([self] {
      if (self) self->ContinueButton();
    });
  }
}

void DialogueManager::Init() {
  if (GameManager* session = GameManager::Instance()) player = session->player;
}

void DialogueManager::DuplicateDialogues(bool isplyr, ActionTriggerAI* aiction,
                                         const std::vector<DialogueClass>& lol,
                                         DialogueTrigger* dt) {
  // Checked before any state changes, so a refused start leaves a running dialogue as it was.
  if (lol.empty()) {
    engine::logError("DialogueManager: a dialogue with no lines cannot start");
    return;
  }
  totalDialogueCount = static_cast<int>(lol.size());
  triggeredDialoguesCount = 0;
  dlgTrigger = dt;
  AI = aiction;
  isPlayer = isplyr;
  dupDialogues = lol;
  // Set before the first line is shown, because that line's event may itself call ContinueButton,
  // which ignores presses while nothing is running.
  running_ = true;
  const DialogueClass& first = dupDialogues.front();
  TriggerDialogue(first.dialogueText, first.action, first.OnDialogueTrigger);
}

void DialogueManager::TriggerDialogue(const std::string& msg, const std::string& action,
                                      const engine::SceneEvent& dialogueEvent) {
  // Copies: the line's event may start another dialogue, which replaces the lines.
  const std::string shownAction = action;
  engine::SceneEvent event = dialogueEvent;
  // `msg` needs no copy of its own, as it is last read here, before the event can replace the
  // lines.
  ShowDialogue(msg);
  if (!shownAction.empty()) {
    if (isPlayer)
      ShowAction(shownAction);
    else if (AI)
      AiActionPlay(shownAction);
  }
  // Raised last, so a dialogue started by the event keeps its own text and action instead of
  // having this line's put over them.
  event.invoke();
}

void DialogueManager::ShowDialogue(std::string str) {
  if (dialogueText) dialogueText->setText(std::move(str));
  panelTween("dialogueOpenTween", "dialogueCloseTween");
}

void DialogueManager::ShowAction(std::string action) {
  // `player` is empty until Init has run, so the session's player stands in for this call without
  // being stored.
  engine::Animator* acting = player;
  if (!acting)
    if (GameManager* session = GameManager::Instance()) acting = session->player;
  if (!acting) return;
  if (auto* trigger = acting->gameObject().getComponent<ActionTrigger>())
    trigger->SetAction(std::move(action));
}

void DialogueManager::AiActionPlay(std::string aiaction) {
  if (ActionTriggerAI* actor = AI.get()) actor->SetAction(std::move(aiaction));
}

void DialogueManager::ContinueButton() {
  if (!running_) return;  // a press after the box has closed
  ++triggeredDialoguesCount;
  // The counter is the index of the line on show. With three lines, the first two presses make it
  // 1 and 2 and show those lines; the third makes it 3, which ends the dialogue.
  if (triggeredDialoguesCount >= totalDialogueCount) {
    DialogueEnd();
    return;
  }
  const DialogueClass& line = dupDialogues[static_cast<size_t>(triggeredDialoguesCount)];
  TriggerDialogue(line.dialogueText, line.action, line.OnDialogueTrigger);
}

void DialogueManager::DialogueEnd() {
  running_ = false;
  panelTween("dialogueCloseTween", "dialogueOpenTween");
  // Comes after the flag is cleared and the box told to close, so if DlgEnd starts another
  // dialogue, that one stays running and its opening tween follows the closing one.
  if (DialogueTrigger* trigger = dlgTrigger.get()) trigger->DlgEnd();
}

void DialogueManager::panelTween(const std::string& play, const std::string& cut) {
  if (!dialoguePanel) return;
  // Only a `cut` tween in motion is completed; one at rest is left alone.
  for (auto* tween : dialoguePanel->getComponents<engine::tween::TweenAnimation>())
    if (tween->id == cut && tween->isPlaying()) tween->complete();
  engine::tween::restart(*dialoguePanel, play);
}

}  // namespace Mowl
