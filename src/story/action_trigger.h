#pragma once
// Named animation states ("actions") played on the "Action" layer of a character's animator:
// ActionTrigger on the player, ActionTriggerAI on a non-player character. Every action
// cross-fades over a fifth of the new state's length.
#include <string>

#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class Animator;
}

namespace Mowl {

class ActionTrigger : public engine::Component {
 public:
  engine::Ref<engine::Animator> playerAnim;  // the session's player when left empty
  int actionLayer = -1;                      // the "Action" layer when left at -1
  std::string animState;                     // played by SetAction()

  void SetAction();
  void SetAction(std::string action);

  void onFirstFrame() override;
};

class ActionTriggerAI : public engine::Component {
 public:
  engine::Ref<engine::Animator> animatorAI;  // its own object's when left empty
  int actionLayer = -1;                      // the "Action" layer when left at -1
  std::string action;                        // played before the first frame and by SetAction()

  void SetAction();
  void SetAction(std::string state);

  void onFirstFrame() override;
};

// The cross-fade every action uses: 0.2 of the target state's length.
constexpr float kActionCrossFade = 0.2f;
// The index of `animator`'s "Action" layer; -1 when it has none.
int actionLayerOf(const engine::Animator* animator);

}  // namespace Mowl
