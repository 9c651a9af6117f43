#pragma once
// One line of a dialogue: its text, the action played with it and its own scene event.
#include <string>

#include "engine/scene/scene_event.h"

namespace Mowl {

struct DialogueClass {
  std::string dialogueText;
  std::string action;  // an animation state of the "Action" layer; empty: no one acts
  engine::SceneEvent OnDialogueTrigger;
};

}  // namespace Mowl
