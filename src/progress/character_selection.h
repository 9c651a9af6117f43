#pragma once
// Cat selection, as far as leaving it: the coin label and the select button's way on to the
// accessory scene (interstitial request, loading overlay, cat hidden, 1 s).
#include <string>

#include "engine/object/component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace progress {

class CharacterSelection : public engine::Component {
 public:
  engine::GameObject* catModel = nullptr;
  engine::GameObject* loading = nullptr;
  engine::ui::Text* coinText = nullptr;

  void LoadScene(std::string scene);
  void ShowInterstitial();

  void onFirstFrame() override;

 private:
  engine::Routine LoadSceneAfterDelay(std::string scene);
};

}  // namespace progress
