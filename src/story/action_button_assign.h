#pragma once
// The context action button: a mission object takes it over (the last one to do so owns it),
// and the next press raises that object's event, hides the button and plays "actionBtnTween"
// on the object. So each assignment serves one press.
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"

namespace engine::ui {
class Button;
}

namespace Mowl {

class ActionButtonAssign : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> actionButton;  // the HUD's action button when left empty
  engine::SceneEvent OnButtonPress;

  // Drops every handler attached at run time (the scene's own stay), attaches ActionButton and
  // shows the button.
  void _AssignEvents();
  // Drops the run-time handlers, whoever attached them, and hides the button.
  void _CancelEvents();
  void ActionButton();

 private:
  engine::ui::Button* button();
};

}  // namespace Mowl
