#pragma once
// What fills a level with life at load: one character drawn from a list (GenerateRandomNPC),
// one decoration drawn from a list (ActivatePumpkin), an idle pose per character (poses) and
// objects that remove themselves (DestroyOnLoad, the author's markers).
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
}

namespace Mowl {

class ActionTriggerAI;

class GenerateRandomNPC : public engine::Component {
 public:
  static constexpr double kActionDelay = 1.5;  // game seconds
  std::vector<ActionTriggerAI*> npcList;

  void onFirstFrame() override;
};

class ActivatePumpkin : public engine::Component {
 public:
  std::vector<engine::GameObject*> pumpkins;
  int rand = 0;

  void ActivateRandPumpkin();
  void onFirstFrame() override;
};

class poses : public engine::Component {
 public:
  int pose = 0;  // 1 to 12; anything else: drawn

  void onFirstFrame() override;
};

// The pose a configured number means: 1 to 12 stay; otherwise a draw from 1 to 11 (`draw` gives
// a whole number in [1, 12)).
template <class Draw>
int choosePose(int configured, Draw&& draw) {
  int pose = configured;
  if (pose <= 0) pose = draw();
  if (pose > 12) pose = draw();
  return pose;
}

class DestroyOnLoad : public engine::Component {
 public:
  void onCreated() override;
};

}  // namespace Mowl
