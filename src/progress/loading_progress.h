#pragma once
// A loading overlay's bar: it fills over the seconds the screen waits before the next scene
// (the same game time the controller waits), so a long change of screen shows it is moving.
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

  void onActive() override;
  void onFrame() override;

 private:
  void show(float share);
  float elapsed_ = 0;
};

}  // namespace progress
