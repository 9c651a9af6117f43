#pragma once
// Tweens: values animated over time, the way mobile games move, scale, fade and punch their
// UI and props.
//
//   tween::scale(button.transform(), Vec3(1.2f), 0.3f)
//       .setEase(Ease::OutBack).setLoops(2, LoopType::Yoyo).onComplete([] { ... });
//
// A tween starts on the frame after it is made; the start value is read when its delay is
// over. Game-time tweens follow the time scale (and hold at 0); setRealTime() ones do not.
// A tween dies after it completes (unless setAutoKill(false)), when killed, or when its
// target object or component is destroyed. Handles stay safe to use after that (inert).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/ease.h"

namespace engine::tween {

class Channel;
struct TweenCore;

enum class LoopType { Restart, Yoyo };

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  // Settings (before it starts playing, except the callbacks).
  Tween& setEase(Ease ease);
  Tween& setDelay(float seconds);
  // Loops: 1 plays once, -1 forever. Yoyo plays every other loop backwards.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  Tween& setId(std::string id);
  Tween& setRealTime(bool realTime = true);
  // Kills the tween with this object (value tweens have no target of their own).
  Tween& setTarget(GameObject& target);
  Tween& setAutoKill(bool autoKill);
  // The end value is an offset from the start value.
  Tween& setRelative(bool relative = true);
  // From the given value to the current one; sets the given value at once (so set relative
  // before this).
  Tween& from();
  Tween& onStart(std::function<void()> callback);
  Tween& onUpdate(std::function<void()> callback);
  Tween& onStepComplete(std::function<void()> callback);  // each loop
  Tween& onComplete(std::function<void()> callback);

  // Control.
  void play();  // resumes a paused tween
  void pause();
  void restart();   // back to the start values and playing from the beginning
  void complete();  // jumps to the end (an endless tween: the end of its loop) and completes
  void kill(bool complete = false);

  // State.
  bool valid() const;  // alive: not killed and its engine still exists
  bool isPlaying() const;
  bool isPaused() const;
  bool isComplete() const;
  double elapsed() const;  // seconds played after the delay, over all loops
  float progress() const;  // 0..1 in the current loop, before the ease
  int completedLoops() const;
  float duration() const;  // of one loop
  const std::string& id() const;
  TweenCore* core() const { return core_.get(); }

 protected:
  friend class Sequence;
  std::shared_ptr<TweenCore> core_;
};

// Tweens one after another and side by side, played as one tween.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

  Sequence& append(Tween tween);            // after everything so far
  Sequence& join(Tween tween);              // with the last appended or inserted one
  Sequence& insert(float at, Tween tween);  // at a time from the sequence's start
  Sequence& appendInterval(float seconds);
  Sequence& appendCallback(std::function<void()> callback);

 private:
  bool add(Tween& tween, double at);
};

// The per-engine list of playing tweens, advanced in the frame hook.
class TweenSystem : public System {
 public:
  explicit TweenSystem(Engine& engine) : engine_(engine) {}
  ~TweenSystem() override;

  void frame() override;

  Tween add(std::unique_ptr<Channel> channel, float duration, GameObject* target,
            Component* targetComponent);
  Sequence addSequence();

  // Playing or paused top-level tweens (not killed, not inside a sequence).
  std::vector<Tween> tweens() const;
  int kill(const std::string& id, bool complete);
  int killTarget(const GameObject& target, bool complete);
  int killTarget(const Component& target, bool complete);
  bool isTweening(const GameObject& target) const;
  double now(bool realTime) const;
  Engine& engine() { return engine_; }

 private:
  std::shared_ptr<TweenCore> make();
  Engine& engine_;
  std::vector<std::shared_ptr<TweenCore>> tweens_;
};

// The generic tween of any value with a lerp (float, Vec2, Vec3, Vec4, Color).
template <class T>
Tween to(Engine& engine, std::function<T()> get, std::function<void(const T&)> set, T end,
         float duration);

// Number from `from` to `to`, handed to `onValue` every frame.
Tween value(Engine& engine, float from, float to, float duration,
            std::function<void(float)> onValue);
Sequence sequence(Engine& engine);

// By id or target; return how many tweens they touched.
int kill(Engine& engine, const std::string& id, bool complete = false);
int killTarget(GameObject& target, bool complete = false);
int killTarget(Component& target, bool complete = false);
bool isTweening(const GameObject& target);

}  // namespace engine::tween

#include "engine/tween/channel.h"

namespace engine::tween {

template <class T>
Tween to(Engine& engine, std::function<T()> get, std::function<void(const T&)> set, T end,
         float duration) {
  return engine.system<TweenSystem>().add(
      std::make_unique<ValueChannel<T>>(std::move(get), std::move(set), end), duration, nullptr,
      nullptr);
}

}  // namespace engine::tween
