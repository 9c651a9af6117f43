#pragma once
// A tween described in scene data, played by id from code ("highlight", "shake", ...).
//
//   {"type": "TweenAnimation", "id": "shake", "tweenType": "ShakePosition", "to": [12, 12, 0],
//    "duration": 0.4, "autoplay": false}
//
// (`tweenType`, because "type" names the component in scene data.)
// Values are lists of numbers: one for Fade, two for AnchoredPosition, three (or one for all
// axes of Scale / PunchScale / ShakeScale) for the transform types, three or four for Color.
// An empty `from` starts from the current value. Faults (wrong counts, a target without the
// component the type needs) are logged with the object path when the animation first plays.
#include <string>
#include <utility>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"
#include "engine/tween/tween.h"

namespace engine::tween {

enum class TweenType {
  Move,
  LocalMove,
  Scale,
  Rotate,
  LocalRotate,
  Fade,
  Color,
  AnchoredPosition,
  PunchScale,
  PunchPosition,
  ShakePosition,
  ShakeScale
};
// Scene-data names, as registered ("PunchScale", ...).
const std::vector<std::pair<std::string, TweenType>>& tweenTypeNames();

class TweenAnimation : public Component {
 public:
  std::string id;
  TweenType tweenType = TweenType::Scale;
  Ref<GameObject> target;  // none: this object
  std::vector<float> from;
  std::vector<float> to;  // the end value; punch and shake: the punch or the strength
  bool relative = false;  // `to` is an offset from the start value
  float duration = 1.0f;
  Ease ease = Ease::OutQuad;
  float delay = 0.0f;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  bool autoplay = true;
  bool realTime = false;
  int vibrato = 10;
  float elasticity = 1.0f;
  SceneEvent onComplete;

  // Resumes a paused animation; starts a new run when none is playing.
  void play();
  // From the start values (those found when it first played) again.
  void restart();
  void pause();
  void kill();
  void complete();

  bool isPlaying() const { return tween_.isPlaying(); }
  double elapsed() const { return tween_.elapsed(); }
  const Tween& tween() const { return tween_; }
  // What is wrong with the data; empty when it can play.
  std::string fault() const;

  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override;

 private:
  // The object animated; null when the target it was given has been destroyed.
  GameObject* targetObject() const;
  bool start();

  Tween tween_;
  bool hasSnapshot_ = false;
  Vec4 snapshot_{0.0f};
  bool faultLogged_ = false;
  bool hadTarget_ = false;  // a target was given (so a missing one is gone, not "this object")
};

// Every active TweenAnimation with this id, and plain tweens given this id with setId.
// Return how many they touched.
int play(Engine& engine, const std::string& id);
int restart(Engine& engine, const std::string& id);
int pause(Engine& engine, const std::string& id);
bool isPlaying(Engine& engine, const std::string& id);
// The same for the active TweenAnimations with this id on one object.
int play(GameObject& object, const std::string& id);
int restart(GameObject& object, const std::string& id);

}  // namespace engine::tween
