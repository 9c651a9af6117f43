#pragma once
// The root of one story level: the player's start pose, the reward shown on completion and the
// level's scene events. Only the level being played is active.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace engine {
class Transform;
}

namespace Mowl {

class Level1 : public engine::Component {
 public:
  engine::Transform* position = nullptr;  // local position and rotation go to the player
  int reward = 100;                       // shown on the complete panel; the credit is fixed
  engine::SceneEvent OnInit;
  engine::SceneEvent OnLevelComplete;
  engine::SceneEvent OnLevelFail;
};

}  // namespace Mowl
