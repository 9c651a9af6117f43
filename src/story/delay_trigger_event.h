#pragma once
// Scene events raised after a wait in game time: each call starts its own wait, and a wait ends
// unraised when the component's object is switched off. The conditional form stays silent once
// the level was skipped through a rewarded video, judged when it is called.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace Mowl {

class DelayTriggerEvent : public engine::Component {
 public:
  float delay = 0;  // seconds of game time
  engine::SceneEvent DelayEvent;

  void TriggerDelayEvent();
};

class DelayTriggerWithCondition : public engine::Component {
 public:
  float delay = 0;               // seconds of game time
  bool wasLevelSkipped = false;  // the skip flag seen at the last call
  engine::SceneEvent DelayEvent;

  void TriggerDelayEvent();
  // Copies the session's skip flag into wasLevelSkipped and returns it.
  bool LevelSkipped();
};

}  // namespace Mowl
