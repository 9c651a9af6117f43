#pragma once
// Glides its own object to `destination` (world position, local rotation) over 1 / speed
// seconds of game time when a scene event asks: a gate swinging open, a lid lifting.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "story/glide.h"

namespace engine {
class GameObject;
}

namespace Mowl {

class LerpThisTransform : public engine::Component {
 public:
  float speed = 0.5f;
  engine::GameObject* destination = nullptr;
  engine::Vec3 startPos{0.0f};
  engine::Vec3 endPos{0.0f};
  engine::Quat startRot{1, 0, 0, 0};
  engine::Quat endRot{1, 0, 0, 0};
  float fraction = 1;  // 1 or more: idle

  // Without a destination there is nothing to glide to: a debug line, no glide.
  void LerpToTransform();
  void onFrame() override;
};

}  // namespace Mowl
