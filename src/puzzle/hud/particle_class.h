#pragma once
// The trail offer of Animal Jam: the player picks the particle trail that follows the animals.
// Trail 0 is everyone's; the others are unlocked by watching a rewarded video. The choice lasts
// for the app run only (trail 0 at every start) and is read by each animal as it becomes active.
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
}

namespace puzzle {

class ParticleClass : public engine::Component {
 public:
  // The chosen trail, kept by the running engine and never stored.
  static int _particleIndex();

  int rewardNumber = 0;                       // the trail on offer
  std::vector<engine::GameObject*> AdsImage;  // each trail's video badge (none for trail 0)

  void setParticleNew(int val);
  // The video was watched: the trail on offer is chosen and loses its badge.
  void RewardedvideoComplete();
  // A trail button: offers `val`, and chooses it at once when it has no badge left to earn;
  // otherwise asks for the rewarded video (placement "Gameplay") whose reward chooses it.
  void ChooseTrail(int val);

 private:
  struct State {
    int particleIndex = 0;
  };
  bool unlocked(int trail) const;
};

}  // namespace puzzle
