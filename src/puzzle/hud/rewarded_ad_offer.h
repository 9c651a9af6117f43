#pragma once
// RewardedAdOffer: a control that offers a rewarded video (placement "Gameplay") and raises
// OnRewardGranted when the reward is earned; `notAvailable` opens when no ad can be shown, and
// nothing happens when the ad is left early. The HUD's skip, hint and x5 buttons use it.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace engine {
class GameObject;
}

namespace puzzle {

class RewardedAdOffer : public engine::Component {
 public:
  engine::SceneEvent OnRewardGranted;
  engine::GameObject* notAvailable = nullptr;  // the "no video right now" notice

  void Offer();
  // What a granted reward runs (the ad layer calls it through Offer's callback).
  void GrantReward();
};

}  // namespace puzzle
