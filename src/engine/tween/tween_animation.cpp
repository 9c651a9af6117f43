/*
 * Turns the data of a TweenAnimation into a running tween and lets code drive such animations, and
 * plain tweens, by id. Each run goes through start(): fault() checks the data, read() takes a
 * snapshot the first time, expand() turns the number lists into a Vec4, and a shortcut call makes
 * the tween, whose handle is kept in tween_. restart() uses write() to put the snapshot back
 * before starting again. The helpers dereference the target and its components unchecked, so
 * fault() has to pass before they run.
 */
#include "engine/tween/tween_animation.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_core.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

// One table, built on the first call. fault() rejects a type that nameOf() can't find here, so a
// new TweenType needs an entry before it can play.
const std::vector<std::pair<std::string, TweenType>>& tweenTypeNames() {
  static const std::vector<std::pair<std::string, TweenType>> names = {
      {"Move", TweenType::Move},
      {"LocalMove", TweenType::LocalMove},
      {"Scale", TweenType::Scale},
      {"Rotate", TweenType::Rotate},
      {"LocalRotate", TweenType::LocalRotate},
      {"Fade", TweenType::Fade},
      {"Color", TweenType::Color},
      {"AnchoredPosition", TweenType::AnchoredPosition},
      {"PunchScale", TweenType::PunchScale},
      {"PunchPosition", TweenType::PunchPosition},
      {"ShakePosition", TweenType::ShakePosition},
      {"ShakeScale", TweenType::ShakeScale}};
  return names;
}

namespace {

// The pointer refers to a string in the static table, so it stays valid after the return. Null
// means the type is not in the table.
const char* nameOf(TweenType type) {
  for (const auto& [name, value] : tweenTypeNames())
    if (value == type) return name.c_str();
  return nullptr;
}

bool isPunchOrShake(TweenType type) {
  return type == TweenType::PunchScale || type == TweenType::PunchPosition ||
         type == TweenType::ShakePosition || type == TweenType::ShakeScale;
}

size_t dimension(TweenType type) {
  switch (type) {
    case TweenType::Fade:
      return 1;
    // Types without a case of their own take three numbers.
    case TweenType::AnchoredPosition:
      return 2;
    case TweenType::Color:
      return 4;
    default:
      return 3;
  }
}

bool oneForAllAxes(TweenType type) {
  return type == TweenType::Scale || type == TweenType::PunchScale ||
         type == TweenType::ShakeScale || type == TweenType::ShakePosition;
}

// The list as the type's value; an empty string, or what is wrong with it.
std::string expand(const std::vector<float>& values, TweenType type, const char* field, Vec4& out) {
  const size_t n = values.size();
  const size_t wanted = dimension(type);
  // Checked first, so a NaN or infinity is reported even when the count is wrong too; `out` is
  // then left as it was.
  for (float v : values)
    if (!std::isfinite(v)) return std::string(field) + ": numbers must be finite";
  out = Vec4(0.0f);
  // Three numbers are an opaque colour: {1, 0, 0} becomes (1, 0, 0, 1).
  if (type == TweenType::Color && n == 3) {
    out = Vec4(values[0], values[1], values[2], 1.0f);
  } else if (n == 1 && oneForAllAxes(type)) {
    // Fills all four parts, so {1.2} for Scale gives 1.2 on x, y and z; the callers drop w when
    // they convert to Vec3.
    out = Vec4(values[0]);
  } else if (n == wanted) {
    // Parts beyond the list stay 0: a Fade of {0.5} becomes (0.5, 0, 0, 0), and only x is used.
    for (size_t i = 0; i < n; ++i) out[static_cast<int>(i)] = values[i];
  } else {
    // Move with two numbers gives "to: Move takes 3 numbers, got 2". nameOf() must not be null
    // here, which is why fault() tests the type before it calls expand().
    std::string expected = std::to_string(wanted);
    if (type == TweenType::Color) expected = "3 or 4";
    if (oneForAllAxes(type)) expected = "1 or 3";
    return std::string(field) + ": " + nameOf(type) + " takes " + expected + " numbers, got " +
           std::to_string(n);
  }
  return {};
}

ui::CanvasGroup* groupOf(GameObject& o) { return o.getComponent<ui::CanvasGroup>(); }
ui::Graphic* graphicOf(GameObject& o) { return o.getComponent<ui::Graphic>(); }
ui::RectTransform* rectOf(GameObject& o) { return o.getComponent<ui::RectTransform>(); }

// The animated property as four numbers (for the start snapshot).
Vec4 read(GameObject& o, TweenType type) {
  Transform& t = o.transform();
  // Must pick the same property as write() for each type, or restart() would put the snapshot back
  // in the wrong place.
  switch (type) {
    case TweenType::Move:
      return Vec4(t.position(), 0.0f);
    case TweenType::LocalMove:
    case TweenType::PunchPosition:
    case TweenType::ShakePosition:
      return Vec4(t.localPosition, 0.0f);
    case TweenType::Rotate:
      return Vec4(t.eulerAngles(), 0.0f);
    case TweenType::LocalRotate:
      return Vec4(t.localEulerAngles(), 0.0f);
    case TweenType::Fade:
      // A CanvasGroup wins over a Graphic on the same object. fault(), write() and start() keep to
      // the same order, so the alpha saved is the alpha animated.
      if (auto* group = groupOf(o)) return Vec4(group->alpha);
      return Vec4(graphicOf(o)->color.a);
    case TweenType::Color: {
      const Color c = graphicOf(o)->color;
      return Vec4(c.r, c.g, c.b, c.a);
    }
    case TweenType::AnchoredPosition:
      return Vec4(rectOf(o)->anchoredPosition, 0.0f, 0.0f);
    // Scale, PunchScale and ShakeScale.
    default:
      return Vec4(t.localScale, 0.0f);
  }
}

void write(GameObject& o, TweenType type, const Vec4& v) {
  Transform& t = o.transform();
  switch (type) {
    case TweenType::Move:
      t.setPosition(Vec3(v));
      break;
    case TweenType::LocalMove:
    case TweenType::PunchPosition:
    case TweenType::ShakePosition:
      t.localPosition = Vec3(v);
      break;
    case TweenType::Rotate:
      t.setEulerAngles(Vec3(v));
      break;
    case TweenType::LocalRotate:
      t.setLocalEulerAngles(Vec3(v));
      break;
    case TweenType::Fade:
      // Only the alpha changes; a graphic keeps its red, green and blue.
      if (auto* group = groupOf(o))
        group->alpha = v.x;
      else
        graphicOf(o)->color.a = v.x;
      break;
    case TweenType::Color:
      graphicOf(o)->color = Color{v.x, v.y, v.z, v.w};
      break;
    case TweenType::AnchoredPosition:
      rectOf(o)->anchoredPosition = Vec2(v);
      break;
    default:
      t.localScale = Vec3(v);
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- TweenAnimation

GameObject* TweenAnimation::targetObject() const {
  if (GameObject* chosen = target.get()) return chosen;
  // An empty target means this object only if none was ever given. Otherwise the chosen one is
  // gone, and null keeps the animation from moving its own object instead.
  return hadTarget_ ? nullptr : &gameObject();
}

std::string TweenAnimation::fault() const {
  if (!nameOf(tweenType)) return "unknown tweenType " + std::to_string(static_cast<int>(tweenType));
  const std::string typeName = nameOf(tweenType);
  // The isfinite test is needed because NaN < 0 is false and would pass the range check.
  if (!std::isfinite(duration) || duration < 0) return "duration must be 0 or more";
  if (!std::isfinite(delay) || delay < 0) return "delay must be 0 or more";
  if (loops == 0 || loops < -1) return "loops must be 1 or more, or -1 (forever)";
  if (isPunchOrShake(tweenType) && vibrato < 1) return "vibrato must be 1 or more";
  // Only the messages matter here; start() expands the lists again for their values.
  Vec4 scratch(0.0f);
  if (std::string f = expand(to, tweenType, "to", scratch); !f.empty()) return f;
  if (!from.empty()) {
    if (isPunchOrShake(tweenType)) return "from: " + typeName + " starts from the current value";
    if (std::string f = expand(from, tweenType, "from", scratch); !f.empty()) return f;
  }
  // Has to come before the component checks, which look at the object.
  if (!targetObject()) return "its target has been destroyed";
  GameObject& object = *targetObject();
  const std::string where = "target \"" + object.path() + "\"";
  switch (tweenType) {
    case TweenType::Fade:
      if (!groupOf(object) && !graphicOf(object))
        return "Fade needs a CanvasGroup, Image or Text on " + where;
      break;
    case TweenType::Color:
      if (!graphicOf(object)) return "Color needs an Image or Text on " + where;
      break;
    case TweenType::AnchoredPosition:
      if (!rectOf(object)) return "AnchoredPosition needs a RectTransform on " + where;
      break;
    default:
      break;
  }
  return {};
}

bool TweenAnimation::start() {
  // Catches a target assigned after onCreated(). It must run before fault(), which asks
  // targetObject().
  hadTarget_ = hadTarget_ || target.get() != nullptr;
  if (const std::string problem = fault(); !problem.empty()) {
    // Logged once per component; later failing calls just return false.
    if (!faultLogged_) logError("TweenAnimation at " + gameObject().path() + ": " + problem);
    faultLogged_ = true;
    return false;
  }
  GameObject& object = *targetObject();
  Transform& t = object.transform();
  // Taken once, before `from` is written, so every restart() returns to the value found at the
  // first start and not to one left by an earlier run.
  if (!hasSnapshot_) {
    snapshot_ = read(object, tweenType);
    hasSnapshot_ = true;
  }
  Vec4 end(0.0f), begin(0.0f);
  // The returned message can be ignored, as fault() has already accepted both lists.
  expand(to, tweenType, "to", end);
  if (!from.empty()) {
    expand(from, tweenType, "from", begin);
    // The tween reads its start value when the delay is over, so writing `from` now makes it begin
    // there. A Fade from 0 with a delay of 0.5 shows alpha 0 through that half second.
    write(object, tweenType, begin);
  }
  switch (tweenType) {
    case TweenType::Move:
      tween_ = move(t, Vec3(end), duration);
      break;
    case TweenType::LocalMove:
      tween_ = moveLocal(t, Vec3(end), duration);
      break;
    case TweenType::Scale:
      tween_ = scale(t, Vec3(end), duration);
      break;
    case TweenType::Rotate:
      tween_ = rotate(t, Vec3(end), duration);
      break;
    case TweenType::LocalRotate:
      tween_ = rotateLocal(t, Vec3(end), duration);
      break;
    case TweenType::Fade:
      if (auto* group = groupOf(object))
        tween_ = fade(*group, end.x, duration);
      else
        tween_ = fade(*graphicOf(object), end.x, duration);
      break;
    case TweenType::Color:
      tween_ = color(*graphicOf(object), Color{end.x, end.y, end.z, end.w}, duration);
      break;
    case TweenType::AnchoredPosition:
      tween_ = anchorPos(*rectOf(object), Vec2(end), duration);
      break;
    case TweenType::PunchScale:
      tween_ = punchScale(t, Vec3(end), duration, vibrato, elasticity);
      break;
    case TweenType::PunchPosition:
      tween_ = punchPosition(t, Vec3(end), duration, vibrato, elasticity);
      break;
    case TweenType::ShakePosition:
      // The shakes take the duration before the strength, the punches after it.
      tween_ = shakePosition(t, duration, Vec3(end), vibrato);
      break;
    case TweenType::ShakeScale:
      tween_ = shakeScale(t, duration, Vec3(end), vibrato);
      break;
  }
  tween_.setRelative(relative)
      .setEase(ease)
      .setDelay(delay)
      .setLoops(loops, loopType)
      .setId(id)
      .setRealTime(realTime);
  // The tween carries the same id as this component, so without the mark forId() would touch it
  // twice: through the animation and again as a plain tween.
  if (tween_.core()) tween_.core()->ownedByAnimation = true;
  // The callback holds a Ref rather than `this`, so it does nothing once the component is gone.
  Ref<TweenAnimation> self(this);
  tween_.onComplete([self] {
    if (self) self->onComplete.invoke();
  });
  return true;
}

void TweenAnimation::play() {
  if (tween_.isPlaying()) return;
  if (tween_.isPaused()) {
    tween_.play();
    return;
  }
  // A new run without `from` begins at the current value. After a LocalMove to x = 10 has ended,
  // playing it again goes from 10 to 10; restart() is the call that goes back first.
  start();
}

void TweenAnimation::restart() {
  // Killed first, so the old run can't write over the restored value.
  tween_.kill();
  // With a snapshot scale of 1 and a run to 1.2 cut off at 1.1, this puts 1 back, and the new run
  // goes from 1 to 1.2 rather than from 1.1. The fault() test makes sure the target and its
  // component are still there to write to.
  if (hasSnapshot_ && fault().empty()) write(*targetObject(), tweenType, snapshot_);
  start();
}

void TweenAnimation::pause() { tween_.pause(); }
void TweenAnimation::kill() { tween_.kill(); }
void TweenAnimation::complete() { tween_.complete(); }

void TweenAnimation::onCreated() { hadTarget_ = target.get() != nullptr; }

void TweenAnimation::onFirstFrame() {
  if (autoplay) play();
}

// The target may be another object that outlives this component, so the tween has to be ended
// here.
void TweenAnimation::onDestroyed() { tween_.kill(); }

// ---------------------------------------------------------------- by id

namespace {

template <class AnimationCall, class TweenCall>
int forId(Engine& engine, const std::string& id, AnimationCall onAnimation, TweenCall onTween) {
  // Animations count as touched whenever the id matches and they are active, whatever the call
  // did. Plain tweens count only when onTween returns true, and tweens inside a sequence are not
  // in the system's list.
  int touched = 0;
  for (TweenAnimation* animation : engine.findAll<TweenAnimation>())
    if (animation->id == id && animation->isActiveAndEnabled()) {
      onAnimation(*animation);
      ++touched;
    }
  if (TweenSystem* system = engine.findSystem<TweenSystem>())
    for (Tween& tween : system->tweens())
      if (tween.id() == id && !tween.core()->ownedByAnimation && onTween(tween)) ++touched;
  return touched;
}

}  // namespace

int play(Engine& engine, const std::string& id) {
  return forId(
      engine, id, [](TweenAnimation& a) { a.play(); },
      [](Tween& t) {
        // A plain tween can only be resumed, so one that is already playing is neither changed nor
        // counted.
        if (!t.isPaused()) return false;
        t.play();
        return true;
      });
}

int restart(Engine& engine, const std::string& id) {
  return forId(
      engine, id, [](TweenAnimation& a) { a.restart(); },
      [](Tween& t) {
        t.restart();
        return true;
      });
}

namespace {
template <class Call>
int forIdOn(GameObject& object, const std::string& id, Call call) {
  // Looks at components only; a plain tween with this id is left alone even if it animates this
  // object.
  int touched = 0;
  for (TweenAnimation* animation : object.getComponents<TweenAnimation>())
    if (animation->id == id && animation->isActiveAndEnabled()) {
      call(*animation);
      ++touched;
    }
  return touched;
}
}  // namespace

int play(GameObject& object, const std::string& id) {
  return forIdOn(object, id, [](TweenAnimation& a) { a.play(); });
}

int restart(GameObject& object, const std::string& id) {
  return forIdOn(object, id, [](TweenAnimation& a) { a.restart(); });
}

int pause(Engine& engine, const std::string& id) {
  return forId(
      engine, id, [](TweenAnimation& a) { a.pause(); },
      [](Tween& t) {
        if (!t.isPlaying()) return false;
        t.pause();
        return true;
      });
}

bool isPlaying(Engine& engine, const std::string& id) {
  bool playing = false;
  // Uses forId() just to visit the matches: the lambdas gather the answer in `playing`, and the
  // count is dropped.
  forId(
      engine, id, [&](TweenAnimation& a) { playing = playing || a.isPlaying(); },
      [&](Tween& t) {
        playing = playing || t.isPlaying();
        return false;
      });
  return playing;
}

}  // namespace engine::tween
