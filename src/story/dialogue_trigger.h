#pragma once
// One dialogue of a mission: its lines, who acts them (the player or a non-player character),
// a focus shot held while it runs, and the event raised after its last line.
#include <vector>

#include "engine/object/component.h"
#include "engine/scene/scene_event.h"
#include "story/dialogue_class.h"

namespace Mowl {

class ActionTriggerAI;
class CinematicFocus;

class DialogueTrigger : public engine::Component {
 public:
  bool isPlayer = true;
  ActionTriggerAI* AI = nullptr;
  CinematicFocus* CineFocus = nullptr;
  std::vector<DialogueClass> dialogues;  // at least one (the scene data is checked for it)
  engine::SceneEvent OnDialoguesEnd;

  void _TriggerDialogue();
  // After the last line: the focus shot ends at once and OnDialoguesEnd is raised.
  void DlgEnd();
};

}  // namespace Mowl
