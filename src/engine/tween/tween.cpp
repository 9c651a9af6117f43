/*
 * Runs tweens and sequences. Each frame TweenSystem advances the tweens that are not inside a
 * sequence by their own clock and calls goTo, which turns a position into a loop and a place in
 * it, then render applies that to the channel or, for a sequence, calls goTo on the children.
 * Tween and Sequence are handles that share a TweenCore with the system, so killing only sets a
 * flag and the core leaves the list at the end of frame(). Once added to a sequence a tween is
 * driven by it alone. The emit argument decides whether callbacks fire on the way.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/tween/tween_core.h"

namespace engine::tween {

namespace {

constexpr double kForever = 1e12;  // seconds; an endless tween's length

// -1 for endless, otherwise at least 1; callers test the sign before multiplying by it.
int loopCount(const TweenCore& c) { return c.loops < 0 ? -1 : std::max(c.loops, 1); }

// Places the children for a time within one loop of the sequence. Say two appended one-second
// moves share a transform and time jumps back from 1.5 to 0.5: the second is first put back to its
// start, then the first writes its halfway value. In the other order the second would overwrite
// it.
void renderChildren(TweenCore& sequence, double time, bool emit) {
  // Children not reached yet go back to their start first, latest first, so the reached ones,
  // applied after them in timeline order, win where several animate the same value.
  for (auto it = sequence.children.rbegin(); it != sequence.children.rend(); ++it) {
    TweenCore& child = *it->tween;
    const double local = time - it->at;
    if (!child.killed && child.started && local < child.delay) goTo(child, local, emit);
  }
  for (auto& entry : sequence.children) {
    TweenCore& child = *entry.tween;
    if (child.killed) continue;
    // A lost target ends only this child; the rest of the sequence plays on.
    if (child.hasTarget && !child.targetAlive()) {
      child.killed = true;
      continue;
    }
    const double local = time - entry.at;
    // Finished children are visited again too and hold their end value; their completed flag keeps
    // onComplete from firing twice.
    if (local >= child.delay) goTo(child, local, emit);
  }
}

// Lets the children's onComplete and onStepComplete fire again in the next loop. `started` is left
// alone, so start values are not captured anew and onStart does not repeat.
void resetLoopState(TweenCore& sequence) {
  for (auto& entry : sequence.children) {
    TweenCore& child = *entry.tween;
    child.completed = false;
    child.stepsDone = 0;
    child.lastLoop = -1;
    if (child.isSequence) resetLoopState(child);
  }
}

// Loops count from 0, so a yoyo runs forward in loops 0, 2, 4 and backward in 1, 3, 5.
bool isBackward(const TweenCore& c, int64_t loopIndex) {
  return c.loopType == LoopType::Yoyo && loopIndex % 2 == 1;
}

void render(TweenCore& c, int64_t loopIndex, double inLoop, bool emit) {
  const double span = c.span();
  double progress = span > 0 ? inLoop / span : 1.0;
  // Turned around before easing, so the way back retraces the same curve: a quarter into a
  // backward InQuad loop the progress is 0.75 and the result 0.5625.
  if (isBackward(c, loopIndex)) progress = 1.0 - progress;
  const float eased = evaluate(c.ease, static_cast<float>(progress));
  if (c.channel) {
    c.channel->apply(eased);
    return;
  }
  if (!c.isSequence) return;  // a callback
  if (loopIndex != c.lastLoop) {
    // A frame that crosses into the next loop first finishes the one it leaves, so callbacks
    // at its end still fire.
    if (emit && c.lastLoop >= 0 && loopIndex > c.lastLoop && !isBackward(c, c.lastLoop))
      renderChildren(c, span, true);
    // Must come after the old loop is finished above; clearing the flags first would make
    // callbacks that have already fired in that loop fire again.
    resetLoopState(c);
    c.lastLoop = loopIndex;
  }
  // A sequence's own ease bends its timeline. The clamp keeps an overshooting ease from asking for
  // times outside the sequence.
  const double time = std::clamp(static_cast<double>(eased), 0.0, 1.0) * span;
  // Children stay silent on a backward loop; only their values move.
  renderChildren(c, time, emit && !isBackward(c, loopIndex));
}

// Back to the first frame without forgetting the captured start. Children go in reverse order so
// that, where several share a value, the earliest one writes last and its start value stands.
void restartCore(TweenCore& c) {
  c.position = 0;
  c.completed = false;
  c.stepsDone = 0;
  c.lastLoop = -1;
  c.paused = false;
  if (c.isSequence) {
    for (auto it = c.children.rbegin(); it != c.children.rend(); ++it) restartCore(*it->tween);
  } else if (c.started && c.channel) {
    c.channel->apply(evaluate(c.ease, 0.0f));
  }
  // Time spent paused or finished must not count towards the next step.
  if (c.system) c.lastTime = c.system->now(c.realTime);
}

// Clears the system pointer down the whole tree, because handles may outlive the system; valid()
// then answers false for them.
void detach(TweenCore& c) {
  c.system = nullptr;
  for (auto& entry : c.children) detach(*entry.tween);
}

}  // namespace

// ---------------------------------------------------------------- TweenCore

double TweenCore::fullLength() const {
  // A delay of 0.5 with three loops of 2 seconds gives 6.5; the delay counts once, not per loop.
  if (loops < 0) return kForever;
  return delay + span() * loopCount(*this);
}

// Meaningful only when hasTarget is set, which callers check first: without a target both
// references are empty and this answers false.
bool TweenCore::targetAlive() const {
  return hasTargetComponent ? targetComponent.get() != nullptr : targetObject.get() != nullptr;
}

// Looks into children, so a sequence matches if any part of it animates the target, and killTarget
// then kills the whole sequence. The null tests keep an empty reference from matching a null
// argument.
bool TweenCore::targets(const GameObject* object, const Component* component) const {
  if (object && targetObject.get() == object) return true;
  if (component && targetComponent.get() == component) return true;
  for (const auto& entry : children)
    if (entry.tween->targets(object, component)) return true;
  return false;
}

// Moves a tween to an absolute time, counted from before its delay. With delay 0.5, span 2 and
// three loops, time 5 gives local 4.5: loop 2, 0.5 seconds in.
void goTo(TweenCore& c, double time, bool emit) {
  c.position = time;
  if (time < c.delay) {
    // Reached when time runs back before the start, as in a yoyo sequence: show the start value,
    // without callbacks.
    if (c.started) render(c, 0, 0, false);
    return;
  }
  if (!c.started) {
    c.started = true;
    // The start is read here, after the delay, so a tween appended behind another one begins where
    // that one left the value. It must precede render, which uses it.
    if (c.channel) c.channel->capture();
    if (emit && c.onStart) c.onStart();
  }
  const double span = c.span();
  const int loops = loopCount(c);
  const double local = time - c.delay;
  int64_t loopIndex = 0;
  double inLoop = 0;
  bool finished = false;
  // A zero-length tween finishes the moment it is reached, even when set to endless; this also
  // keeps the division below from dividing by zero.
  if (span <= 0) {
    finished = true;
    loopIndex = std::max(loops, 1) - 1;
  } else if (loops > 0 && local >= span * loops) {
    // The exact end belongs to the last loop at its full span. Dividing instead would give the
    // beginning of a loop that does not exist.
    finished = true;
    loopIndex = loops - 1;
    inLoop = span;
  } else {
    loopIndex = static_cast<int64_t>(std::floor(local / span));
    inLoop = local - static_cast<double>(loopIndex) * span;
  }
  render(c, loopIndex, inLoop, emit);
  const int64_t stepsNow = finished ? std::max(loops, 1) : loopIndex;
  // With nobody to tell, the counter jumps straight to the new value. Otherwise the loop below
  // fires once for every loop passed, so a long frame that crosses two boundaries calls
  // onStepComplete twice.
  if (!emit || !c.onStepComplete)
    c.stepsDone = static_cast<int>(std::min<int64_t>(stepsNow, INT32_MAX));
  while (c.stepsDone < stepsNow) {
    ++c.stepsDone;
    if (c.onStepComplete) c.onStepComplete();
  }
  if (emit && c.onUpdate) c.onUpdate();
  if (finished && !c.completed) {
    // Set before the callback: if onComplete calls restart(), the flag is cleared again and
    // frame() does not kill the tween.
    c.completed = true;
    if (emit && c.onComplete) c.onComplete();
  }
}

// ---------------------------------------------------------------- Tween

Tween& Tween::setEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  // Infinity, NaN and negative delays all become 0.
  if (core_) core_->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  if (core_) {
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
  }
  return *this;
}

Tween& Tween::setId(std::string id) {
  if (core_) core_->id = std::move(id);
  return *this;
}

Tween& Tween::setRealTime(bool realTime) {
  if (core_) {
    core_->realTime = realTime;
    // The two clocks run apart, so the last time must be read again from the new one; otherwise
    // the next step would include the difference between them.
    if (core_->system) core_->lastTime = core_->system->now(realTime);
  }
  return *this;
}

Tween& Tween::setTarget(GameObject& target) {
  if (core_) {
    core_->targetObject = &target;
    core_->hasTarget = true;
    core_->hasTargetComponent = false;
  }
  return *this;
}

Tween& Tween::setAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return *this;
}

// The channel uses this when it captures its start, so it must be set before the tween starts, and
// before from(), which captures immediately.
Tween& Tween::setRelative(bool relative) {
  if (core_ && core_->channel) core_->channel->setRelative(relative);
  return *this;
}

// Takes effect at once, even with a delay pending: a fade to 0 on a graphic with alpha 1 shows 0
// right away and later runs up to 1. Ignored once started.
Tween& Tween::from() {
  if (core_ && core_->channel && !core_->started) core_->channel->reverse();
  return *this;
}

Tween& Tween::onStart(std::function<void()> callback) {
  if (core_) core_->onStart = std::move(callback);
  return *this;
}

Tween& Tween::onUpdate(std::function<void()> callback) {
  if (core_) core_->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::onStepComplete(std::function<void()> callback) {
  if (core_) core_->onStepComplete = std::move(callback);
  return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}

void Tween::play() {
  if (!valid() || !core_->paused) return;
  core_->paused = false;
  // frame() skips paused tweens without touching lastTime; without this the whole pause would be
  // added in one step.
  core_->lastTime = core_->system->now(core_->realTime);
}

void Tween::pause() {
  if (valid()) core_->paused = true;
}

// A tween that was auto-killed on finishing is no longer valid, so replaying a finished one needs
// autoKill off.
void Tween::restart() {
  if (valid()) restartCore(*core_);
}

void Tween::complete() {
  if (!valid() || core_->completed) return;
  TweenCore& c = *core_;
  if (c.loops < 0) {
    // An endless tween ends with the loop it is in.
    const double local = std::max(0.0, c.position - c.delay);
    const double span = c.span();
    // With span 2 and 5 seconds played it is in its third loop, so it becomes a three-loop tween
    // ending at 6. The limit keeps the result within int.
    c.loops = span > 0 ? static_cast<int>(std::min(std::floor(local / span) + 1.0, 1e9)) : 1;
  }
  // Goes through goTo with callbacks on, so outstanding steps and onComplete fire as in normal
  // play.
  goTo(c, c.fullLength(), true);
  if (c.autoKill && !c.nested) c.killed = true;
}

// Only marks the core; frame() removes it. completeFirst has no effect on a tween that is already
// completed, so its callbacks do not fire twice.
void Tween::kill(bool completeFirst) {
  if (!core_) return;
  if (completeFirst) complete();
  core_->killed = true;
}

bool Tween::valid() const { return core_ && !core_->killed && core_->system; }
bool Tween::isPlaying() const { return valid() && !core_->paused && !core_->completed; }
bool Tween::isPaused() const { return valid() && core_->paused; }
bool Tween::isComplete() const { return core_ && core_->completed; }

// Playing time across all loops, without the delay; 0 while the delay still runs.
double Tween::elapsed() const {
  if (!core_) return 0;
  const double limit = core_->loops < 0 ? kForever : core_->span() * loopCount(*core_);
  return std::clamp(core_->position - core_->delay, 0.0, limit);
}

float Tween::progress() const {
  if (!core_) return 0;
  // At the very end the remainder below would be 0, as if a new loop had begun. Before that, 5
  // seconds into loops of 2 gives 0.5.
  if (core_->completed) return 1.0f;
  const double span = core_->span();
  if (span <= 0) return 0.0f;
  return static_cast<float>(std::fmod(elapsed(), span) / span);
}

int Tween::completedLoops() const { return core_ ? core_->stepsDone : 0; }
float Tween::duration() const { return core_ ? static_cast<float>(core_->span()) : 0.0f; }

const std::string& Tween::id() const {
  static const std::string none;
  return core_ ? core_->id : none;
}

// ---------------------------------------------------------------- Sequence

bool Sequence::add(Tween& tween, double at) {
  // A refusal is logged and leaves the tween outside the sequence.
  auto refuse = [](const std::string& why) {
    logError("tween sequence: " + why);
    return false;
  };
  TweenCore* sequence = core_.get();
  TweenCore* child = tween.core();
  if (!sequence || sequence->killed) return refuse("the sequence was killed");
  if (!child || child->killed) return refuse("cannot add a killed tween");
  if (child == sequence) return refuse("a sequence cannot contain itself");
  // The outer sequence has already counted this one's length; growing it now would not move what
  // follows.
  if (sequence->nested) return refuse("a sequence inside another one cannot change");
  if (sequence->started || sequence->position > 0)
    return refuse("a sequence cannot change once it has started");
  if (child->nested) return refuse("the tween is already in a sequence");
  if (child->started || child->position > 0) return refuse("the tween has already started");
  // Its endless length would push everything appended later out of reach.
  if (child->loops < 0) {
    logWarning("tween sequence: an endless tween plays one loop inside a sequence");
    child->loops = 1;
  }
  // From here frame() skips the child and drops it from its list; the entry in children keeps it
  // alive.
  child->nested = true;
  sequence->children.push_back({tween.core_, at});
  // The child's length is taken now, so its delay and loops should be set before adding it.
  // Inserting 1.5 seconds at 1 into a 2-second sequence makes it 2.5 long.
  sequence->sequenceLength = std::max(sequence->sequenceLength, at + child->fullLength());
  sequence->lastInsertAt = at;
  return true;
}

Sequence& Sequence::append(Tween tween) {
  if (core_) add(tween, core_->sequenceLength);
  return *this;
}

// Starts together with the tween added last. An interval does not move that mark, so a join after
// appendInterval still lines up with the tween before the gap.
Sequence& Sequence::join(Tween tween) {
  if (core_) add(tween, core_->lastInsertAt);
  return *this;
}

Sequence& Sequence::insert(float at, Tween tween) {
  if (core_) add(tween, std::isfinite(at) ? std::max(0.0f, at) : 0.0f);
  return *this;
}

// Only lengthens the sequence: at length 1, an interval of 0.5 makes the next append start at 1.5.
Sequence& Sequence::appendInterval(float seconds) {
  if (core_ && !core_->started && std::isfinite(seconds))
    core_->sequenceLength += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
  if (!core_ || !core_->system) return *this;
  // A zero-length tween without a channel: it finishes as soon as the timeline reaches it, and its
  // onComplete carries the callback, firing again in each forward loop.
  Tween call = core_->system->add(nullptr, 0.0f, nullptr, nullptr);
  call.onComplete(std::move(callback));
  add(call, core_->sequenceLength);
  return *this;
}

// ---------------------------------------------------------------- TweenSystem

TweenSystem::~TweenSystem() {
  for (auto& core : tweens_) detach(*core);
}

double TweenSystem::now(bool realTime) const {
  return realTime ? engine_.time().unscaledTime : engine_.time().time;
}

// The core joins the list at once. One made in a callback during frame() is reached in that same
// pass with a delta of 0, so it begins at its start value.
std::shared_ptr<TweenCore> TweenSystem::make() {
  auto core = std::make_shared<TweenCore>();
  core->system = this;
  core->lastTime = now(false);
  tweens_.push_back(core);
  return core;
}

Tween TweenSystem::add(std::unique_ptr<Channel> channel, float duration, GameObject* target,
                       Component* targetComponent) {
  auto core = make();
  core->channel = std::move(channel);
  core->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  // A component target fills in its GameObject too, so searches by object find the tween, while
  // its life follows the component.
  if (targetComponent) {
    core->targetComponent = targetComponent;
    core->hasTargetComponent = true;
    core->targetObject = &targetComponent->gameObject();
    core->hasTarget = true;
  } else if (target) {
    core->targetObject = target;
    core->hasTarget = true;
  }
  return Tween(core);
}

Sequence TweenSystem::addSequence() {
  auto core = make();
  core->isSequence = true;
  // Keeps the children's timing as laid out; any other ease would speed up and slow down the whole
  // timeline.
  core->ease = Ease::Linear;
  return Sequence(core);
}

void TweenSystem::frame() {
  // Callbacks may add tweens (the vector grows) or kill them (flags): walk by index on copies.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // The copy keeps the core alive and reachable if a callback makes the vector reallocate.
    std::shared_ptr<TweenCore> core = tweens_[i];
    // Completed tweens without autoKill stay in the list but idle, ready for restart().
    if (core->killed || core->nested || core->paused || core->completed) continue;
    if (core->hasTarget && !core->targetAlive()) {
      core->killed = true;
      continue;
    }
    const double current = now(core->realTime);
    // A clock that was set back gives a step of 0, not a negative one.
    const double delta = std::max(0.0, current - core->lastTime);
    core->lastTime = current;
    goTo(*core, core->position + delta, true);
    if (core->completed && core->autoKill && !core->nested) core->killed = true;
  }
  // Removal waits until the walk is over so that indexes stay valid. Killed cores lose their
  // system pointer; nested ones just leave, since their sequence holds them.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& core) {
    if (core->killed) detach(*core);
    return core->killed || core->nested;
  });
}

std::vector<Tween> TweenSystem::tweens() const {
  std::vector<Tween> out;
  for (const auto& core : tweens_)
    if (!core->killed && !core->nested) out.emplace_back(core);
  return out;
}

int TweenSystem::kill(const std::string& id, bool complete) {
  int killed = 0;
  // Works on a copied list, because completing a tween can run callbacks that add others. valid()
  // is checked for each, since such a callback may already have killed it. A sequence counts as
  // one.
  for (Tween& tween : tweens())
    if (tween.id() == id && tween.valid()) {
      tween.kill(complete);
      ++killed;
    }
  return killed;
}

int TweenSystem::killTarget(const GameObject& target, bool complete) {
  int killed = 0;
  for (Tween& tween : tweens())
    if (tween.valid() && tween.core()->targets(&target, nullptr)) {
      tween.kill(complete);
      ++killed;
    }
  return killed;
}

int TweenSystem::killTarget(const Component& target, bool complete) {
  int killed = 0;
  for (Tween& tween : tweens())
    if (tween.valid() && tween.core()->targets(nullptr, &target)) {
      tween.kill(complete);
      ++killed;
    }
  return killed;
}

// Paused and delayed tweens count as well; completed ones do not.
bool TweenSystem::isTweening(const GameObject& target) const {
  for (const auto& core : tweens_)
    if (!core->killed && !core->nested && !core->completed && core->targets(&target, nullptr))
      return true;
  return false;
}

// ---------------------------------------------------------------- free functions

Tween value(Engine& engine, float from, float to, float duration,
            std::function<void(float)> onValue) {
  // The getter returns the fixed `from`, so the first value does not depend on any existing state.
  return tween::to<float>(
      engine, [from] { return from; },
      [onValue = std::move(onValue)](const float& v) {
        if (onValue) onValue(v);
      },
      to, duration);
}

Sequence sequence(Engine& engine) { return engine.system<TweenSystem>().addSequence(); }

int kill(Engine& engine, const std::string& id, bool complete) {
  // Without a tween system there is nothing to kill, so the answer is 0; the functions below
  // handle it the same way.
  TweenSystem* system = engine.findSystem<TweenSystem>();
  return system ? system->kill(id, complete) : 0;
}

int killTarget(GameObject& target, bool complete) {
  TweenSystem* system = target.engine().findSystem<TweenSystem>();
  return system ? system->killTarget(target, complete) : 0;
}

int killTarget(Component& target, bool complete) {
  TweenSystem* system = target.engine().findSystem<TweenSystem>();
  return system ? system->killTarget(target, complete) : 0;
}

bool isTweening(const GameObject& target) {
  TweenSystem* system = target.engine().findSystem<TweenSystem>();
  return system && system->isTweening(target);
}

}  // namespace engine::tween
