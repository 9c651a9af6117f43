#pragma once
// WorldSpaceButton: the in-world stand-in of a HUD button for pointer picking. Its object carries
// a box collider (tagged "WorldSpaceButton", physics layer 10) that follows the button: while the
// button is shown the box stands `distance` in front of the main camera, right behind the
// button's rectangle on screen; otherwise it waits out of reach. The touch handler casts a ray
// through the pointer and, hitting the box, submits the press to the button.
#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine::ui {
class Button;
}

namespace puzzle {

class WorldSpaceButton : public engine::Component {
 public:
  engine::ui::Button* button = nullptr;
  float distance = 8.0f;                            // world units in front of the camera
  engine::Vec3 parkedPosition{0.0f, -50.0f, 0.0f};  // local, while the button is hidden

  // True when the button is shown and takes presses.
  bool isPressable() const;
  // Presses the button (its click); false when it is hidden or not interactable.
  bool Submit();
  // Places the box for this frame.
  void Follow();

  void onCreated() override { Follow(); }
  void onLateFrame() override { Follow(); }
};

}  // namespace puzzle
