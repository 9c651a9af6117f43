#include "puzzle/hud/rewarded_ad_offer.h"

#include "engine/object/ref.h"
#include "puzzle/hud/gameplay_ads.h"

namespace puzzle {

void RewardedAdOffer::Offer() {
  engine::Ref<RewardedAdOffer> self = this;
  showGameplayRewardedVideo([self] {
    if (self) self->GrantReward();
  });
}

void RewardedAdOffer::GrantReward() { OnRewardGranted.invoke(); }

}  // namespace puzzle
