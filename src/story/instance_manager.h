#pragma once
// The facade a level's scene events call for what a mission needs: hints and headers, items,
// characters, actions, music, effects, moving the player and completing the level. Each call is
// handed to the component that does the work.
#include <string>

#include "engine/object/component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace Mowl {

class InstanceManager : public engine::Component {
 public:
  static InstanceManager* Instance();

  engine::AudioSource* gameplayMusic = nullptr;  // the level's music

  void GiveHint(std::string str);
  void BonusLevelTrigger();  // shows the HUD's bonus-level header
  void ParkModeTrigger();    // shows the HUD's park-mode header
  void LerpToTransform(engine::GameObject* t);
  void ActivateCatItem(int num);
  void DeactivateCatItems();
  void ActivateGirlItem(int num);
  void DeactivateGirlItems();
  // The music at full volume (true) or silent (false); also the HUD's pause.
  void GameplayMusicState(bool state);
  int BoolToInt(bool val) { return val ? 1 : 0; }
  // Cross-fades the player into the animation state `str`.
  void SetAction(std::string str);
  void ChangeCharacter(int key);
  void SkipLevel();  // completes the level: LevelManager._LevelComplete
  void JoystickandRun(bool state);
  void ShowPFX(int i);
  void TeleportPlayer(engine::GameObject* t);

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Mowl
