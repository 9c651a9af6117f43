/*
 * Runs the prop on three timestamps in game seconds, set at creation so that the first flicker,
 * sway and accepted tap wait out their intervals.
 */
#include "puzzle/board/traffic_light.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"

namespace puzzle {

void TrafficLight::onCreated() {
  const double now = engine().time().time;
  lastTimeLightFlicked = lastTimeSlightRotation = lastTimeTap = now;
}

void TrafficLight::flicker(engine::GameObject* colored, engine::GameObject* gray) {
  if (colored) colored->setActive(false);
  if (gray) gray->setActive(true);
  // The lights may be destroyed within the second, so the callback tests its references first.
  engine::Ref<engine::GameObject> c = colored, g = gray;
  invoke(1.0, [c, g] {
    if (c) c->setActive(true);
    if (g) g->setActive(false);
  });
}

void TrafficLight::onFrame() {
  const double now = engine().time().time;
  auto& random = engine().random();
  if (now - lastTimeLightFlicked >= 5.0) {
    // Noted before the roll, so a lost roll also waits 5 s.
    lastTimeLightFlicked = now;
    if (random.value() < 0.5f) {
      const float r = random.value();
      if (r > 0.66f)
        flicker(topColoredLight, topGrayLight);
      else if (r > 0.33f)
        flicker(middleColoredLight, middleGrayLight);
      else
        flicker(bottomColoredLight, bottomGrayLight);
    }
  }
  if (now - lastTimeSlightRotation >= 10.0 && now - lastTimeTap >= 2.0) {
    lastTimeSlightRotation = now;
    if (random.value() < 0.5f && animator) animator->SetTrigger(kSlightRotation);
  }
}

void TrafficLight::Tap() {
  const double now = engine().time().time;
  // A refused tap leaves lastTimeTap alone, so steady tapping still turns the pole about every 2
  // s.
  if (now - lastTimeTap < 2.0) return;
  lastTimeTap = now;
  ++tapsAccepted;
  if (animator) animator->SetTrigger(kTapRotation);
}

}  // namespace puzzle
