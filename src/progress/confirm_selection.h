#pragma once
// The accessory scene's way out: forward to mode selection after 1 s, back to cat selection,
// and re-dressing the cat from the stored choices.
#include <string>

#include "engine/core/math.h"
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
  // Turns the cat model around its vertical axis until it faces the front again (its pose when
  // the scene opened): once around in `duration` seconds of game time from the front, the rest
  // of the way from wherever a turn still running has got to, so the model never stops turned
  // away. The model plays its "CatIdle" action while it turns.
  void TurnModel(float duration);

  void onCreated() override;

 private:
  engine::Routine LoadSceneAfterDelay(std::string scene);
  engine::RoutineHandle turn_;
  engine::Quat front_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace progress
