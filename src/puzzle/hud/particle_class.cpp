/*
 * Stores the chosen trail in an engine slot, not in the component, so the choice outlives the
 * component. ChooseTrail puts the wanted trail in rewardNumber, and RewardedvideoComplete applies
 * it, either at once or from the video's callback.
 */
#include "puzzle/hud/particle_class.h"

#include <string>

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/singleton.h"
#include "puzzle/animal/movable_controller.h"

namespace puzzle {

int ParticleClass::_particleIndex() { return engine::currentSlot<State>().particleIndex; }

void ParticleClass::setParticleNew(int val) { rewardNumber = val; }

bool ParticleClass::unlocked(int trail) const {
  // A trail outside the list has no badge to earn: with three entries, trail 3 counts as unlocked.
  // So does -1, which RewardedvideoComplete then turns down with an error.
  if (trail < 0 || trail >= static_cast<int>(AdsImage.size())) return true;
  return !AdsImage[trail] || !AdsImage[trail]->activeSelf();
}

void ParticleClass::RewardedvideoComplete() {
  if (rewardNumber < 0) {
    engine::logError("ParticleClass on " + gameObject().path() + ": no trail " +
                     std::to_string(rewardNumber));
    return;
  }
  engine().slot<State>().particleIndex = rewardNumber;
  if (rewardNumber < static_cast<int>(AdsImage.size()) && AdsImage[rewardNumber])
    AdsImage[rewardNumber]->setActive(false);
  // Animals already on the board take it now, not only the next ones.
  for (auto* animal : engine().findAll<MovableController>()) animal->ShowTrail();
}

void ParticleClass::ChooseTrail(int val) {
  setParticleNew(val);
  if (unlocked(val)) {
    RewardedvideoComplete();
    return;
  }
  // The video can end after this component is gone, so the callback holds a Ref and tests it.
  engine::Ref<ParticleClass> self(this);
  ads::withTrovix([&](ads::Trovix& trovix) {
    trovix.showRewardedVideoAds(
        "Gameplay",
        [self] {
          if (self) self->RewardedvideoComplete();
        },
        nullptr);
  });
}

}  // namespace puzzle
