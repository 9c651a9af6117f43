#pragma once
// UITouchHandler: pointer input on the Animal Jam screen. It sits on a full-screen catcher of the
// HUD (below the HUD's buttons) and turns presses into game actions: the first tap on the start
// title starts the level, a press on an animal and a drag of more than 50 pixels (less on a board
// shown so small that a cell is narrower: half a cell) sends that animal along the drag, a press in
// the win stage presses the in-world win button or credits the win coins once more, and a release
// over a board prop taps it.
//
// The flow switches `Enabled` off while animals come in, at a win and while the win coins are
// shown, and back on afterwards.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class GameObject;
}

namespace puzzle {

class MovableController;

// The swipe vector the animals and the tutorial read: press point minus current point, with y
// growing upwards (screen pixels come with y growing downwards), so a finger moving right or up
// gives a negative x or y.
engine::Vec2 swipeDelta(engine::Vec2 pressPixels, engine::Vec2 currentPixels);

class UITouchHandler : public engine::Component, public engine::ui::PointerHandler {
 public:
  static constexpr float kDragThreshold = 50.0f;  // pixels before a drag moves an animal
  static constexpr float kSmallestDrag = 8.0f;    // however small the cells show
  static constexpr float kPickDistance = 200.0f;  // ray length for animals and props

  struct DragData {
    engine::Ref<MovableController> Movable;
    engine::Vec2 PressPosition{0.0f};  // screen pixels
    float Threshold = kDragThreshold;  // pixels this press must drag to move the animal
  };

  // The drag that moves `movable` as the board shows now: kDragThreshold, or half a cell where
  // a cell shows narrower than twice that.
  static float DragThresholdFor(const MovableController& movable);

  // Kept by the running engine.
  struct State {
    bool Enabled = false;
  };
  static State& state();
  bool isMouseDown = false;
  DragData dragData;

  void onPointerDown(const engine::ui::PointerEventData& event) override;
  void onPointerUp(const engine::ui::PointerEventData& event) override;
  bool handlesDrag() const override { return true; }
  void onDrag(const engine::ui::PointerEventData& event) override;

  void onCreated() override;

 private:
  void drag(engine::Vec2 pointer);
  // Sends the animal along the swipe; the press is done.
  void swipe(MovableController& movable, engine::Vec2 delta);
  // The in-world button under the pointer in the win stage; null when the ray hits none.
  engine::GameObject* worldButtonAt(engine::Vec2 pointer) const;
};

// Presses an in-world button (a collider tagged "WorldSpaceButton"): the button its
// WorldSpaceButton stands for, or a Button on it or a parent, when that button takes presses.
// False when there is none.
bool submitWorldButton(engine::GameObject& target);

}  // namespace puzzle
