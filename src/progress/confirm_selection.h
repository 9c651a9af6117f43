#pragma once
// The accessory scene's way out: forward to mode selection after 1 s, back to cat selection,
// and re-dressing the cat from the stored choices.
#include <string>

#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class GameObject;
}

namespace progress {

class Confirm_Selection : public engine::Component {
 public:
  // The live accessory scene controller.
  static Confirm_Selection* _instance();

  engine::GameObject* catModel = nullptr;
  engine::GameObject* loading = nullptr;
  engine::GameObject* noAdAvailable = nullptr;  // shown when no rewarded video is available

  // Shows `loading`, hides the cat, waits 1 s of game time and loads `scene`.
  void LoadScene(std::string scene);
  void BackButton();
  void Reset_Button();

  void onCreated() override;

 private:
  engine::Routine LoadSceneAfterDelay(std::string scene);
};

}  // namespace progress
