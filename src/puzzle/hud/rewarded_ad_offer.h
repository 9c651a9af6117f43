#pragma once
// RewardedAdOffer: a control that offers a rewarded video (placement "Gameplay") and raises
// OnRewardGranted when the reward is earned; nothing happens when no ad is shown or it is left
// early. The HUD's skip button uses it to skip a level for a video.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace puzzle {

class RewardedAdOffer : public engine::Component {
 public:
  engine::SceneEvent OnRewardGranted;

  void Offer();
  // What a granted reward runs (the ad layer calls it through Offer's callback).
  void GrantReward();
};

}  // namespace puzzle
