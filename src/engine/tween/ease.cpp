/*
 * Turns linear progress into eased progress. Callers go through evaluate, which answers everything
 * outside the open range 0..1 itself and hands the rest to curve, so the formulas there only meet
 * values strictly between 0 and 1. The three bounce curves are built from the single helper
 * outBounce by mirroring and halving. easeNames is a separate lookup table that pairs each
 * enumerator with its text name; apart from that table nothing here keeps state.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;
// The sine argument moves by 10 * t times this, so one full wave takes 0.3 of the progress. The
// in-out factor below works with 20 * t, which makes its wave 0.225 long.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Four arcs of one parabola, each shifted so that it meets its neighbour at exactly 1. n is d
// squared, so the first arc reaches 1 at t = 1/d (about 0.364). The second is centred on 1.5/d
// with its low point at 0.75: at t = 0.5 it gives 7.5625 * 0.04545^2 + 0.75, about 0.766. Changing
// n, d or one offset alone opens a jump between arcs.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The in-out curves squeeze the in shape into the first half and its mirror image into the
      // second, meeting at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InExpo:
      // The power alone would give 2^-10 at 0, about 0.001, hence the exact end value.
      return t == 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t == 0.0f || t == 1.0f) return t;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack:
      // Negative until t reaches about 0.63, so the value first backs away from the target: at 0.5
      // it is about -0.088.
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) *
                        ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                    2.0f) /
                       2.0f;
    case Ease::InElastic:
      if (t == 0.0f || t == 1.0f) return t;
      return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
    case Ease::OutElastic:
      if (t == 0.0f || t == 1.0f) return t;
      // A decaying wave around 1. At t = 0.15 the sine peaks and the result is about 1.35.
      return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
    case Ease::InOutElastic:
      if (t == 0.0f || t == 1.0f) return t;
      return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) *
                          std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                            2.0f
                      : (std::exp2(-20.0f * t + 10.0f) *
                         std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                                2.0f +
                            1.0f;
    case Ease::InBounce:
      return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value that matches no case above.
  return t;
}

}  // namespace

float evaluate(Ease ease, float t) {
  // Written as a negated comparison because comparing NaN is false either way; t <= 0 would let it
  // through to the formulas.
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  return curve(ease, t);
}

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. A new enumerator needs an entry here and a case in curve; without the case it eases
// linearly.
const std::vector<std::pair<std::string, Ease>>& easeNames() {
  static const std::vector<std::pair<std::string, Ease>> names = {
      {"Linear", Ease::Linear},
      {"InSine", Ease::InSine},
      {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine},
      {"InQuad", Ease::InQuad},
      {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic},
      {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic},
      {"InQuart", Ease::InQuart},
      {"OutQuart", Ease::OutQuart},
      {"InOutQuart", Ease::InOutQuart},
      {"InExpo", Ease::InExpo},
      {"OutExpo", Ease::OutExpo},
      {"InOutExpo", Ease::InOutExpo},
      {"InCirc", Ease::InCirc},
      {"OutCirc", Ease::OutCirc},
      {"InOutCirc", Ease::InOutCirc},
      {"InBack", Ease::InBack},
      {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},
      {"InElastic", Ease::InElastic},
      {"OutElastic", Ease::OutElastic},
      {"InOutElastic", Ease::InOutElastic},
      {"InBounce", Ease::InBounce},
      {"OutBounce", Ease::OutBounce},
      {"InOutBounce", Ease::InOutBounce}};
  return names;
}

}  // namespace engine::tween
