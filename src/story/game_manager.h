#pragma once
// The story session driver: the start routine that raises InitBehaviour 1 s after the scene
// starts, the game time scale, teleporting and gliding the player, and the ad cues and
// rewarded offers that story controls call.
#include <string>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Mowl {

class GameManager : public engine::Component {
 public:
  static GameManager* Instance();

  // Raised once per session, 1 s of game time after it starts; subscribers add listeners
  // before their first frame and run in the order they subscribed.
  engine::SceneEvent InitBehaviour;
  engine::Animator* player = nullptr;  // its object is the player object
  engine::GameObject* playerMesh = nullptr;
  bool levelSkipped = false;

  engine::GameObject* playerObject() const;

  void Timescale(int val);
  void SkipLevel();
  void TeleportPlayer(engine::GameObject* t);
  void LerpToTransform(engine::GameObject* t);
  void ShowInterstitial();
  void ShowBanner();
  void RewardedSkipLevel();
  void Reward_2x();
  void Reward_Video();
  void HideBigBanner();
  void HideBanner();
  void RewardedNADialogue();

  // Disables the capsule, waits 0.5 s, then puts the player at `t`'s local pose.
  engine::Routine TeleportPlr(engine::Ref<engine::GameObject> t);

  void onCreated() override;
  void onFirstFrame() override;

 private:
  engine::Routine StartSession();
  bool duplicate_ = false;
};

// Subscribes `subscriber`'s `init` to InitBehaviour (before its first frame); a subscriber gone
// by then is skipped.
template <class T>
void onInitBehaviour(T& subscriber, void (T::*init)()) {
  engine::Ref<T> self(&subscriber);
  if (GameManager* session = GameManager::Instance())
    session->InitBehaviour.addListener([self, init] {
      if (T* live = self.get()) (live->*init)();
    });
}

}  // namespace Mowl
