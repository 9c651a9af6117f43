#pragma once
// A short message that shows for a few seconds and goes (a tap on something locked says why it
// is locked). Showing it again restarts the time and replaces the text.
#include <string>

#include "engine/object/component.h"

namespace engine::ui {
class Text;
}

namespace progress {

class Toast : public engine::Component {
 public:
  engine::ui::Text* label = nullptr;
  float seconds = 2.5f;  // real time: a paused game still shows it

  void Show(std::string text);
  void Hide();

 private:
  engine::RoutineHandle hiding_;
};

// Answers a tap on something locked: the control's "locked" animation (a shake), a click of
// the control's own sound and `text` in the toast. Either may be missing.
void answerLockedTap(engine::GameObject* control, Toast* toast, const std::string& text);

}  // namespace progress
