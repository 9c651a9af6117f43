#pragma once
// Part of every story scene: pulls in the shared session scene "MowlController" in the
// background, silences the menu music unless testing, and switches the environment on.
#include <string>

#include "engine/object/component.h"

namespace engine {
class GameObject;
}

namespace Mowl {

class LoadMowlController : public engine::Component {
 public:
  engine::GameObject* Enviornment = nullptr;
  bool Testing = true;  // while true the menu music keeps playing

  void BGM();
  void ShowInterstitial();
  void _LoadScene(std::string str);

  void onCreated() override;
};

}  // namespace Mowl
