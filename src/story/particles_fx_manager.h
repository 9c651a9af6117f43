#pragma once
// The level's effects (sparkles, hearts, dust), shown by number for a few seconds. Each show
// switches every effect off 5 s of real time later (a pause does not hold it), so an effect
// shown while another runs goes off with the earlier one's timer.
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
}

namespace Mowl {

class ParticlesFX_Manager : public engine::Component {
 public:
  static ParticlesFX_Manager* Instance();

  std::vector<engine::GameObject*> PFX;

  // Switches effect `index` on; 5 s of real time later every effect goes off.
  void ShowPFX(int index);
  void DisableAllPFX();

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Mowl
