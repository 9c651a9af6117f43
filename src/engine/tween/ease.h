#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 -> 0, 1 -> 1; Back and Elastic
// overshoot in between).
#include <string>
#include <utility>
#include <vector>

namespace engine::tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce
};

// `t` is clamped to 0..1. An unknown value (bad data) eases linearly.
float evaluate(Ease ease, float t);

// Scene-data names, as registered ("OutBack", ...).
const std::vector<std::pair<std::string, Ease>>& easeNames();

}  // namespace engine::tween
