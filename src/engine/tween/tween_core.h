#pragma once
// The state behind a Tween handle (shared by the handle and the TweenSystem).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/tween/channel.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::tween {

struct TweenCore {
  struct Child {
    std::shared_ptr<TweenCore> tween;
    double at = 0;  // start on the parent's timeline
  };

  TweenSystem* system = nullptr;  // null once the engine is gone
  std::string id;
  Ref<GameObject> targetObject;
  Ref<Component> targetComponent;
  bool hasTarget = false;
  bool hasTargetComponent = false;

  std::unique_ptr<Channel> channel;  // null for sequences
  bool isSequence = false;
  std::vector<Child> children;
  double sequenceLength = 0;
  double lastInsertAt = 0;  // where join() puts the next child

  double duration = 0;  // one loop
  double delay = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool realTime = false;
  bool autoKill = true;
  bool ownedByAnimation = false;  // made by a TweenAnimation, which drives it by id

  bool paused = false;
  bool killed = false;
  bool nested = false;  // inside a sequence, which advances it
  bool started = false;
  bool completed = false;
  double position = 0;  // seconds since it was made or restarted, delay included
  double lastTime = 0;  // the clock (game or real) when it was last advanced
  int stepsDone = 0;
  int lastLoop = -1;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

  double span() const { return isSequence ? sequenceLength : duration; }
  // Delay plus every loop; a very large number for endless tweens.
  double fullLength() const;
  bool targetAlive() const;
  bool targets(const GameObject* object, const Component* component) const;
};

// Sets a tween to a time on its own timeline (delay included). `emit`: callbacks fire (off
// while a yoyo sequence plays backwards).
void goTo(TweenCore& tween, double time, bool emit);

}  // namespace engine::tween
