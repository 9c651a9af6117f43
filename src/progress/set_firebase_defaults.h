#pragma once
// The game's hook into remote configuration: when it starts it hands the ad layer two callbacks,
// one adding the game's own defaults before they are registered, one run after the remote values
// are applied. No game code reads remote values yet, so both only mark their moment in the log.
#include "engine/object/component.h"

namespace progress {

class SetFirebaseDefaults : public engine::Component {
 public:
  void onFirstFrame() override;
};

}  // namespace progress
