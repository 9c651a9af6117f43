#pragma once
// The shirt tab: the shirts offered belong to the chosen cat, so each time the tab becomes
// active it shows the shirt panel at the position stored in "SelectedSkin".
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
}

namespace progress {

class Shirt_handler : public engine::Component {
 public:
  std::vector<engine::GameObject*> Panels;  // one shirt panel per cat position 0..4

  void onActive() override;
};

}  // namespace progress
