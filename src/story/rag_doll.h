#pragma once
// A character that goes limp on its own, 1 to 4 s of game time (drawn once) after its first
// frame: its Ragdoll is released, so physics takes the body over; a character without one only
// has its animator switched off.
#include "engine/object/component.h"

namespace Mowl {

class RagDoll : public engine::Component {
 public:
  float time = 0;  // drawn before the first frame
  float counter = 0;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool released_ = false;
};

}  // namespace Mowl
