#pragma once
// The player's glider: moves the player's world position and local rotation to a target over
// 1 / speed seconds of game time (half a second at the default).
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "story/glide.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Mowl {

class MowlFx : public engine::Component {
 public:
  float speed = 2;  // share of the way per second
  engine::Vec3 startPos{0.0f};
  engine::Vec3 endPos{0.0f};
  engine::Quat startRot{1, 0, 0, 0};
  engine::Quat endRot{1, 0, 0, 0};
  float fraction = 1;  // 1 or more: idle

  // Starts a glide from the current pose; a glide midway restarts from where it is.
  void LerpToTransform(engine::Transform& destination);
  void LerpToObject(engine::GameObject* destination);

  bool isGliding() const { return fraction < 1; }
  void onFrame() override;
};

}  // namespace Mowl
