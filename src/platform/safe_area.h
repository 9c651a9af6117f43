#pragma once
// The part of a phone's screen that a notch, a camera hole or a rounded corner never takes, as
// the share of each edge they may take. Controls stay inside it; so do the ad networks' views.
#include "engine/ui/layout.h"

namespace platform {

struct SafeArea {
  float left = 0.035f, top = 0.025f, right = 0.035f, bottom = 0.025f;

  // The safe part of a screen of `width` x `height` pixels (origin top-left).
  engine::ui::Rect on(float width, float height) const {
    return {width * left, height * top, width * (1 - left - right), height * (1 - top - bottom)};
  }
};

}  // namespace platform
