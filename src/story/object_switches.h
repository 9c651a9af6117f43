#pragma once
// Components that tie a mission to objects being switched on and off: timed switches of other
// objects (real time), a lifetime for their own object (game time), and scene events raised on
// creation, before the first frame and on activation and deactivation.
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"

namespace Mowl {

// Each time its object becomes active, switches every listed object after the delay at that
// object's first position in the matching time list. Switching its own object off cancels the
// switches still waiting.
class EnableObjectAfterDelay : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> EnableObjects;
  std::vector<float> EnableTime;  // real seconds, by position
  std::vector<engine::Ref<engine::GameObject>> DisableObjects;
  std::vector<float> DisableTime;  // real seconds, by position

  void onActive() override;

 private:
  void schedule(const std::vector<engine::Ref<engine::GameObject>>& objects,
                const std::vector<float>& times, const char* timesName, bool active);
};

// Switches its own object off `wait` seconds of game time after each time it is switched on.
class Disable_Obj : public engine::Component {
 public:
  float wait = 0;

  void onActive() override;
};

class Enable_Disable_Objects : public engine::Component {
 public:
  engine::SceneEvent ActivatedEvent;
  engine::SceneEvent DeactivatedEvent;

  void onActive() override;
  void onInactive() override;
};

class CustomEventTriggers : public engine::Component {
 public:
  engine::SceneEvent CreatedEvent;
  engine::SceneEvent FirstFrameEvent;
  engine::SceneEvent ActivatedEvent;
  engine::SceneEvent DeactivatedEvent;

  void onCreated() override;
  void onFirstFrame() override;
  void onActive() override;
  void onInactive() override;
};

}  // namespace Mowl
