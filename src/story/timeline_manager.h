#pragma once
// The level's cutscene services: the cutscene that played last, the control fade while one runs
// and the rewarded skip, which acts on the cutscene events that registered last.
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace Mowl {

class TimelineController;

class TimelineManager : public engine::Component {
 public:
  static TimelineManager* Instance();

  engine::Ref<TimelineController> currentCutscene;

  // Controls out while a cutscene runs (state true), back in after it.
  void TimelineState(bool state);
  // Skips the running cutscene once a rewarded video has been watched.
  void Skip();

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Mowl
