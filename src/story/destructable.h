#pragma once
// A park-mode objective: marked by a beam of its kind's colour, it breaks when the mission says
// (a bump, a paw): broken look, effect, coin and sound, its box collider off so it cannot be
// broken through it again, and one objective reported to the HUD.
#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
namespace ui {
class Sprite;
}
}  // namespace engine

namespace Mowl {

class Destructable : public engine::Component {
 public:
  bool isDestructable = true;  // swap to the broken look
  engine::GameObject* normalMesh = nullptr;
  engine::GameObject* destroyedMesh = nullptr;
  engine::GameObject* PFX = nullptr;
  engine::GameObject* catCoin = nullptr;
  engine::AudioClip* destroyedClip = nullptr;
  engine::AudioSource* audiosos = nullptr;
  engine::ParticleSystem* powerBeamFx = nullptr;
  engine::Color beamColor{1, 1, 1, 1};
  int objectiveKey = 0;  // kind 1, 2 or 3, set by the spawner
  engine::ui::Sprite* icon = nullptr;

  void OnItemDestroyed();
  void onFirstFrame() override;
};

}  // namespace Mowl
