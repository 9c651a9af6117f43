#pragma once
// One cutscene: its timeline player. Playing it makes it the current cutscene and hands its
// camera track to the level's camera brain.
#include "engine/object/component.h"

namespace engine::timeline {
class TimelinePlayer;
}

namespace Mowl {

class TimelineController : public engine::Component {
 public:
  engine::timeline::TimelinePlayer* Director = nullptr;  // this object's when left empty

  void PlayTimeline();
  // Binds every output called "Camera" to the camera manager's brain.
  void TimelineBindings();

  void onCreated() override;
};

}  // namespace Mowl
