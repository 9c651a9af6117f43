/*
 * Each frame the box is centred on the button's screen rectangle, turned like the camera and sized
 * to cover that rectangle, so a ray through one of the button's pixels can meet it. A press
 * travels the other way, from the box to the button's onClick, after a new check that the button
 * takes presses.
 */
#include "puzzle/hud/world_space_button.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/view/camera.h"

namespace puzzle {

bool WorldSpaceButton::isPressable() const {
  return button && button->gameObject().activeInHierarchy() && button->isActiveAndEnabled() &&
         button->interactable;
}

bool WorldSpaceButton::Submit() {
  if (!isPressable()) return false;
  button->onClick.invoke();
  return true;
}

void WorldSpaceButton::Follow() {
  engine::Camera* camera = engine::Camera::main(engine());
  auto* box = gameObject().getComponent<engine::physics::BoxCollider>();
  if (!camera || !button || !button->gameObject().activeInHierarchy()) {
    transform().localPosition = parkedPosition;
    return;
  }
  const engine::ui::Rect rect = engine::ui::screenRect(button->gameObject());
  const engine::Vec2 centre = rect.center();
  transform().setPosition(camera->screenToWorldPoint({centre.x, centre.y, distance}));
  transform().setRotation(camera->transform().rotation());
  if (box) {
    // World units per pixel at that distance, from the vertical field of view.
    const float screenHeight = camera->screenSize().y;
    const float perPixel =
        2.0f * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f) / screenHeight;
    const engine::Vec3 scale = transform().lossyScale();
    // A collider's size is local, hence the division by scale. At distance 8, 60 degrees and 1920
    // pixels of height, a pixel is about 0.0048 units, so 200 pixels give 0.96.
    box->size = {rect.w * perPixel / scale.x, rect.h * perPixel / scale.y, box->size.z};
  }
}

}  // namespace puzzle
