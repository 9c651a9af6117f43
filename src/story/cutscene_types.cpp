// Registers the cutscene, focus-shot and dialogue components so missions can use them.
#include "engine/animation/animator.h"
#include "engine/registry/type_builder.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/view/virtual_camera.h"
#include "story/action_trigger.h"
#include "story/cinematic_focus.h"
#include "story/dialogue_manager.h"
#include "story/dialogue_trigger.h"
#include "story/rag_doll.h"
#include "story/timeline_controller.h"
#include "story/timeline_events.h"
#include "story/timeline_manager.h"

namespace story {

// Each chain opens with the type's registered name and adds members by pointer. The strings stand
// apart from the C++ names, so renaming a member leaves its registered name as it was. Some type
// names carry the "Mowl." prefix and others do not, so they must be used exactly as written here.
void registerCutsceneTypes(engine::Registry& registry) {
  using namespace Mowl;
  registry.component<TimelineManager>("Mowl.TimelineManager")
      .field("currentCutscene", &TimelineManager::currentCutscene)
      .op("TimelineState", &TimelineManager::TimelineState)
      .op("Skip", &TimelineManager::Skip);
  registry.component<TimelineController>("Mowl.TimelineController")
      .field("Director", &TimelineController::Director)
      .op("PlayTimeline", &TimelineController::PlayTimeline)
      .op("TimelineBindings", &TimelineController::TimelineBindings);
  registry.component<TimelineEvents>("Mowl.TimelineEvents")
      .field("skipable", &TimelineEvents::skipable)
      .field("timelineAssets", &TimelineEvents::timelineAssets)
      .field("muteGameplayMusic", &TimelineEvents::muteGameplayMusic)
      .field("OnTimelinePlay", &TimelineEvents::OnTimelinePlay)
      .field("OnTimelineExit", &TimelineEvents::OnTimelineExit)
      .op("SetupSkipButton", &TimelineEvents::SetupSkipButton)
      .op("ShowSkipButton", &TimelineEvents::ShowSkipButton)
      .op("Reward", &TimelineEvents::Reward)
      .op("SkipTimeline", &TimelineEvents::SkipTimeline);

  // Both ops are needed: with `endManually` set no timer is started, and _EndCinematicFocus is
  // what ends the shot. The 0 and 3600 given with `focusTime` are in seconds, so the upper figure
  // is one hour.
  registry.component<CinematicFocus>("CinematicFocus")
      .field("brain", &CinematicFocus::brain)
      .field("focusTime", &CinematicFocus::focusTime, 0, 3600)
      .field("endManually", &CinematicFocus::endManually)
      .field("controlsDisable", &CinematicFocus::controlsDisable)
      .field("virtualCamera", &CinematicFocus::virtualCamera)
      .field("priority", &CinematicFocus::priority)
      .field("inBlend", &CinematicFocus::inBlend)
      .field("outBlend", &CinematicFocus::outBlend)
      .field("OnFocusStart", &CinematicFocus::OnFocusStart)
      .field("OnFocusEnd", &CinematicFocus::OnFocusEnd)
      .op("_SetCinematicFocus", &CinematicFocus::_SetCinematicFocus)
      .op("_EndCinematicFocus", &CinematicFocus::_EndCinematicFocus);

  // A plain struct and not a component, so it goes in through `data`. It is the element type of
  // the trigger's `dialogues`, which is how each line comes to have its own text, action and
  // event.
  registry.data<DialogueClass>("DialogueClass")
      .field("dialogueText", &DialogueClass::dialogueText)
      .field("action", &DialogueClass::action)
      .field("OnDialogueTrigger", &DialogueClass::OnDialogueTrigger);
  registry.component<DialogueTrigger>("DialogueTrigger")
      .field("isPlayer", &DialogueTrigger::isPlayer)
      .field("AI", &DialogueTrigger::AI)
      .field("CineFocus", &DialogueTrigger::CineFocus)
      .field("dialogues", &DialogueTrigger::dialogues,
             std::function<std::vector<std::string>(const std::vector<DialogueClass>&)>(
                 [](const std::vector<DialogueClass>& lines) {
                   // The function returns a list of complaints, and an empty list means there are
                   // none. The rule matches DuplicateDialogues, which refuses to start a dialogue
                   // that has no lines.
                   return lines.empty()
                              ? std::vector<std::string>{"a dialogue needs at least one line"}
                              : std::vector<std::string>{};
                 }))
      .field("OnDialoguesEnd", &DialogueTrigger::OnDialoguesEnd)
      .op("_TriggerDialogue", &DialogueTrigger::_TriggerDialogue)
      .op("DlgEnd", &DialogueTrigger::DlgEnd);
  // Only the box's own parts are fields. The line copy, the counters and the speaker are left out
  // because DuplicateDialogues sets them at each start. ShowDialogue used as an op changes the
  // text and opens the box without starting a dialogue, so ContinueButton does not advance from
  // it.
  registry.component<DialogueManager>("DialogueManager")
      .field("dialoguePanel", &DialogueManager::dialoguePanel)
      .field("dialogueText", &DialogueManager::dialogueText)
      .field("continueBtn", &DialogueManager::continueBtn)
      .op("Init", &DialogueManager::Init)
      .op("ShowDialogue", &DialogueManager::ShowDialogue)
      .op("ShowAction", &DialogueManager::ShowAction)
      .op("AiActionPlay", &DialogueManager::AiActionPlay)
      .op("ContinueButton", &DialogueManager::ContinueButton)
      .op("DialogueEnd", &DialogueManager::DialogueEnd);

  // Registered by name alone, with no fields or ops in the chain.
  registry.component<RagDoll>("RagDoll");
}

}  // namespace story
