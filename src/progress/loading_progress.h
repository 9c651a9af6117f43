#pragma once
// A loading overlay's bar: it fills over the seconds the screen waits before the next scene or
// level (in the game or real time the controller waits in), so a long change of screen shows it
// is moving.
#include "engine/object/component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace progress {

class LoadingProgress : public engine::Component {
 public:
  engine::ui::Image* bar = nullptr;     // filled from the left
  engine::ui::Text* percent = nullptr;  // "40%"; optional
  float seconds = 1.0f;
  bool realTime = false;

  void onActive() override;
  void onFrame() override;

 private:
  void show(float share);
  float elapsed_ = 0;
};

}  // namespace progress
