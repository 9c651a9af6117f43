#pragma once
// Tells the player once that progress cannot be saved: the store's notice shows on a label for a
// while, and goes when the time is up or saving works again. Sits on an object that stays active;
// `panel` is what appears.
#include "engine/object/component.h"

namespace engine {

class GameObject;
namespace ui {
class Text;
}  // namespace ui

class SaveNotice : public Component {
 public:
  GameObject* panel = nullptr;  // shown while the notice is up
  ui::Text* label = nullptr;    // gets the notice's text
  float seconds = 8;            // of real time

  void onActive() override;
  void onFrame() override;

 private:
  void hide();

  double hideAt_ = -1;  // real time; negative while nothing is shown
};

}  // namespace engine
