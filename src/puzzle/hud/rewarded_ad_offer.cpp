/*
 * Turns the outcome of a rewarded video into a scene event or a notice. The callbacks hold a Ref
 * because the offer may be destroyed before the ad ends.
 */
#include "puzzle/hud/rewarded_ad_offer.h"

#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "puzzle/hud/gameplay_ads.h"

namespace puzzle {

void RewardedAdOffer::Offer() {
  engine::Ref<RewardedAdOffer> self = this;
  showGameplayRewardedVideo(
      [self] {
        if (self) self->GrantReward();
      },
      [self] {
        if (self && self->notAvailable) self->notAvailable->setActive(true);
      });
}

void RewardedAdOffer::GrantReward() { OnRewardGranted.invoke(); }

}  // namespace puzzle
