#pragma once
// Level selection of the chosen story mode: shows the mode's level buttons with the unlocked
// ones playable, takes the level choice and starts the mode's story scene.
#include <string>
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

namespace progress {

class Toast;

// One story mode as level selection shows it. Its list position is the mode number stored in
// "ModeSelected" and counted by "Mode" + n + "UnlockedLevels".
struct Modes {
  int modeNum = 0;                             // only named in a debug line
  engine::GameObject* parent = nullptr;        // the panel holding the mode's level buttons
  std::string targetScene;                     // the story scene that plays the mode
  std::vector<engine::ui::Button*> allLevels;  // button k selects level k
  std::vector<engine::GameObject*> locks;      // lock overlay per button, same order
};

class LevelSelection : public engine::Component {
 public:
  std::vector<progress::Modes> Modes;
  std::vector<engine::ui::Button*> allLevels;  // the current mode's
  std::vector<engine::GameObject*> locks;
  engine::ui::Button* startBtn = nullptr;
  engine::GameObject* loading = nullptr;
  int selectedLevel = 0;
  const progress::Modes* currentMod = nullptr;
  Toast* lockedNotice = nullptr;  // says why a locked level does not open

  void SelectLevel(int num);
  // A tap on the lock of level `num`: the level shakes and the notice says what opens it.
  void LockedLevel(int num);
  void LoadScene();
  void BackButton();
  void Analytics();
  void ShowInterstitial();
  // Shows `loading`, requests an interstitial, waits 1.5 s, loads the mode's story scene.
  engine::Routine LoadSceneWithName();

  void onFirstFrame() override;

 private:
  void showCurrentMode();
};

}  // namespace progress
