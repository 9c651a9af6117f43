#pragma once
// A mission's trigger volume: raises its enter and exit events when a collider whose object
// carries `triggerTag` (the player's capsule by default) enters or leaves the volume.
#include <string>

#include "engine/object/component.h"
#include "engine/physics/contact.h"
#include "engine/scene/scene_event.h"

namespace Mowl {

class TriggerEvent : public engine::Component, public engine::physics::ContactHandler {
 public:
  std::string triggerTag = "Player";
  engine::SceneEvent EnterEvent;
  engine::SceneEvent ExitEvent;

  void onTriggerEnter(engine::physics::Collider& other) override;
  void onTriggerExit(engine::physics::Collider& other) override;
};

}  // namespace Mowl
