#pragma once
// The mode choice: a story mode (stored in "ModeSelected", then level selection after 2 s) or
// the Animal Jam mode.
#include "engine/object/component.h"

namespace engine {
class GameObject;
}

namespace progress {

class Toast;

class ModeSelection : public engine::Component {
 public:
  engine::GameObject* loading = nullptr;
  Toast* linkNotice = nullptr;  // says so when the promotion's page cannot be opened

  void ModeNum(int num);
  void LoadMiniGame();
  void BackButton();
  void NativeAdwithLink();
  // Waits 2 s of game time, then loads "LevelSelection". Each call starts another one.
  engine::Routine LoadLevelSelection();

  void onFirstFrame() override;
};

}  // namespace progress
