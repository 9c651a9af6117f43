#pragma once
// TrafficLight: a decorative board prop. Now and then one light flickers and the pole sways; a
// tap makes it turn, at most once in 2 s.
#include "engine/animation/animator.h"
#include "engine/object/component.h"

namespace puzzle {

// A board prop the player can tap (found by the input on physics layer 13).
class EnvironmentProp {
 public:
  virtual ~EnvironmentProp() = default;
  virtual void Tap() = 0;
};

class TrafficLight : public engine::Component, public EnvironmentProp {
 public:
  engine::GameObject* topColoredLight = nullptr;
  engine::GameObject* middleColoredLight = nullptr;
  engine::GameObject* bottomColoredLight = nullptr;
  engine::GameObject* topGrayLight = nullptr;
  engine::GameObject* middleGrayLight = nullptr;
  engine::GameObject* bottomGrayLight = nullptr;
  engine::Animator* animator = nullptr;
  double lastTimeLightFlicked = 0;
  double lastTimeSlightRotation = 0;
  double lastTimeTap = 0;
  int tapsAccepted = 0;

  static constexpr const char* kSlightRotation = "Slight Rotation Trigger";
  static constexpr const char* kTapRotation = "Tap Rotation Trigger";

  void Tap() override;
  void onCreated() override;
  void onFrame() override;

 private:
  void flicker(engine::GameObject* colored, engine::GameObject* gray);
};

}  // namespace puzzle
