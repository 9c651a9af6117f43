/*
 * Builds the ready-made tweens for transforms and UI components. Each shortcut makes a channel
 * that knows how to read and write one property, then registers it with the engine's TweenSystem
 * together with the object or component whose life the tween follows. Move, scale, rotate, fade
 * and color use a ValueChannel that runs to a given end value; punch and shake use an
 * OffsetChannel that adds a fading offset to the captured start. Nothing is read from the target
 * at creation; the channel reads it when the tween starts.
 */
#include "engine/tween/shortcuts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

namespace {

// Reads and writes one property of a target that may be destroyed under the tween.
template <class T, class Target>
std::unique_ptr<Channel> property(Target& target, T (*get)(Target&), void (*set)(Target&, const T&),
                                  T end) {
  // Both lambdas hold their own copy of the Ref and test it on each call, so once the target is
  // gone a read gives T{} and a write does nothing.
  Ref<Target> ref(&target);
  return std::make_unique<ValueChannel<T>>([ref, get] { return ref ? get(*ref) : T{}; },
                                           [ref, set](const T& v) {
                                             if (ref) set(*ref, v);
                                           },
                                           end);
}

// Transforms are not engine objects of their own; they live as long as their GameObject.
template <class T>
std::unique_ptr<Channel> transformProperty(Transform& transform, T (*get)(Transform&),
                                           void (*set)(Transform&, const T&), T end) {
  // The Ref goes to the GameObject, and the transform is fetched through it on each call; a
  // captured Transform reference would dangle after the object is destroyed.
  Ref<GameObject> ref(&transform.gameObject());
  return std::make_unique<ValueChannel<T>>([ref, get] { return ref ? get(ref->transform()) : T{}; },
                                           [ref, set](const T& v) {
                                             if (ref) set(ref->transform(), v);
                                           },
                                           end);
}

// Registers with the GameObject as target, so the tween ends with the object and killTarget on
// that object finds it.
Tween onTransform(Transform& transform, std::unique_ptr<Channel> channel, float duration) {
  GameObject& object = transform.gameObject();
  return object.engine().system<TweenSystem>().add(std::move(channel), duration, &object, nullptr);
}

// Only the component is passed; TweenSystem::add takes the GameObject from it. The tween therefore
// ends when the component goes, even if the object stays, and can still be found through either.
Tween onComponent(Component& component, std::unique_ptr<Channel> channel, float duration) {
  return component.engine().system<TweenSystem>().add(std::move(channel), duration, nullptr,
                                                      &component);
}

using Offset = std::function<Vec3(float)>;

// start + offset(progress); exactly the start at the end.
class OffsetChannel : public Channel {
 public:
  // Selects which Transform field read and write touch. The class keeps the base's empty reverse
  // and setRelative, so from() and setRelative() leave a punch or shake unchanged.
  enum class Property { LocalPosition, LocalScale };
  OffsetChannel(GameObject& object, Property property, Offset offset)
      : object_(&object), property_(property), offset_(std::move(offset)) {}

  // Captures once, so a restarted or looping tween adds its offsets to the same start instead of
  // drifting from wherever the last run stood.
  void capture() override {
    if (captured_ || !object_) return;
    captured_ = true;
    start_ = read();
  }
  // The clamp matters for eases that overshoot: beyond 1 the punch's fading factor 1 - t would
  // turn negative, and the end would no longer be a plain stop.
  void apply(float eased) override {
    if (!object_) return;
    // The offsets are zero at 1, so the tween ends exactly on the start value.
    write(start_ + offset_(std::clamp(eased, 0.0f, 1.0f)));
  }

 private:
  Vec3 read() const {
    const Transform& t = object_->transform();
    return property_ == Property::LocalPosition ? t.localPosition : t.localScale;
  }
  void write(const Vec3& v) {
    Transform& t = object_->transform();
    (property_ == Property::LocalPosition ? t.localPosition : t.localScale) = v;
  }

  Ref<GameObject> object_;
  Property property_;
  Offset offset_;
  Vec3 start_{0.0f};
  bool captured_ = false;
};

// The sine runs through `swings` half waves over the tween, alternately towards and away from the
// punch, all scaled by 1 - t. With vibrato 10 the first peak is at t = 0.05 with 0.95 of the
// punch, the second at 0.15 with 0.85 the other way, times elasticity. Elasticity 0 flattens those
// backward halves to the start value; vibrato 1 has none, so elasticity then changes nothing.
Offset punchOffset(Vec3 punch, int vibrato, float elasticity) {
  const float swings = static_cast<float>(std::max(vibrato, 1));
  const float back = std::clamp(elasticity, 0.0f, 1.0f);
  return [punch, swings, back](float t) {
    const float wave = std::sin(t * swings * std::numbers::pi_v<float>);
    return punch * (wave < 0 ? wave * back : wave) * (1.0f - t);
  };
}

// Draws its random numbers now, not while playing, so a restart or another loop repeats the same
// path.
Offset shakeOffset(Random& random, Vec3 strength, int vibrato) {
  // Fixed points (zero at both ends), the amplitude falling off linearly; lerped between.
  const int count = std::clamp(vibrato, 1, 200);
  // One point more than there are segments. The first and last stay zero because the loop below
  // fills only the inner ones.
  std::vector<Vec3> points(static_cast<size_t>(count) + 1, Vec3(0.0f));
  for (int i = 1; i < count; ++i) {
    // With 10 segments, point 5 gets half the strength and point 9 a tenth.
    const float falloff = 1.0f - static_cast<float>(i) / static_cast<float>(count);
    const Vec3 direction(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f),
                         random.range(-1.0f, 1.0f));
    points[static_cast<size_t>(i)] = direction * strength * falloff;
  }
  return [points, count](float t) {
    const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(count);
    // At t = 1 the position equals count; without the limit, index + 1 would read past the last
    // point. With 10 segments, t = 0.37 lies at 3.7: segment 3, 0.7 of the way along.
    const int index = std::min(static_cast<int>(at), count - 1);
    const float within = at - static_cast<float>(index);
    return points[static_cast<size_t>(index)] +
           (points[static_cast<size_t>(index) + 1] - points[static_cast<size_t>(index)]) * within;
  };
}

// Accessors in the exact shape that property and transformProperty take as function pointers. T is
// deduced from them, so a setter must take const T& even for a float, and the end value must have
// the same type.
Vec3 worldPosition(Transform& t) { return t.position(); }
void setWorldPosition(Transform& t, const Vec3& v) { t.setPosition(v); }
Vec3 localPosition(Transform& t) { return t.localPosition; }
void setLocalPosition(Transform& t, const Vec3& v) { t.localPosition = v; }
Vec3 localScale(Transform& t) { return t.localScale; }
void setLocalScale(Transform& t, const Vec3& v) { t.localScale = v; }
Vec3 worldEuler(Transform& t) { return t.eulerAngles(); }
void setWorldEuler(Transform& t, const Vec3& v) { t.setEulerAngles(v); }
Vec3 localEuler(Transform& t) { return t.localEulerAngles(); }
void setLocalEuler(Transform& t, const Vec3& v) { t.setLocalEulerAngles(v); }

float graphicAlpha(ui::Graphic& g) { return g.color.a; }
// Writes alpha alone, so a fade leaves red, green and blue to other code. setGraphicColor writes
// all four; if both run on one graphic, the one applied later in the frame decides the alpha.
void setGraphicAlpha(ui::Graphic& g, const float& a) { g.color.a = a; }
float groupAlpha(ui::CanvasGroup& g) { return g.alpha; }
void setGroupAlpha(ui::CanvasGroup& g, const float& a) { g.alpha = a; }
Color graphicColor(ui::Graphic& g) { return g.color; }
void setGraphicColor(ui::Graphic& g, const Color& c) { g.color = c; }
Vec2 anchoredPosition(ui::RectTransform& r) { return r.anchoredPosition; }
void setAnchoredPosition(ui::RectTransform& r, const Vec2& v) { r.anchoredPosition = v; }

}  // namespace

Tween move(Transform& t, Vec3 to, float duration) {
  return onTransform(t, transformProperty(t, worldPosition, setWorldPosition, to), duration);
}

Tween moveLocal(Transform& t, Vec3 to, float duration) {
  return onTransform(t, transformProperty(t, localPosition, setLocalPosition, to), duration);
}

Tween scale(Transform& t, Vec3 to, float duration) {
  return onTransform(t, transformProperty(t, localScale, setLocalScale, to), duration);
}

// Each angle is interpolated as a plain number, with no search for the shorter way: from 350 to 10
// the halfway value is 180.
Tween rotate(Transform& t, Vec3 eulerTo, float duration) {
  return onTransform(t, transformProperty(t, worldEuler, setWorldEuler, eulerTo), duration);
}

Tween rotateLocal(Transform& t, Vec3 eulerTo, float duration) {
  return onTransform(t, transformProperty(t, localEuler, setLocalEuler, eulerTo), duration);
}

Tween fade(ui::Graphic& graphic, float alpha, float duration) {
  return onComponent(graphic, property(graphic, graphicAlpha, setGraphicAlpha, alpha), duration);
}

Tween fade(ui::CanvasGroup& group, float alpha, float duration) {
  return onComponent(group, property(group, groupAlpha, setGroupAlpha, alpha), duration);
}

Tween color(ui::Graphic& graphic, Color to, float duration) {
  return onComponent(graphic, property(graphic, graphicColor, setGraphicColor, to), duration);
}

Tween anchorPos(ui::RectTransform& rect, Vec2 to, float duration) {
  return onComponent(rect, property(rect, anchoredPosition, setAnchoredPosition, to), duration);
}

Tween punchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  return onTransform(
      t,
      std::make_unique<OffsetChannel>(t.gameObject(), OffsetChannel::Property::LocalScale,
                                      punchOffset(punch, vibrato, elasticity)),
      duration);
}

Tween punchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  return onTransform(
      t,
      std::make_unique<OffsetChannel>(t.gameObject(), OffsetChannel::Property::LocalPosition,
                                      punchOffset(punch, vibrato, elasticity)),
      duration);
}

// Creating a shake advances the engine's random numbers by three for each inner point, 27 with the
// default vibrato of 10, which shifts what later users of the same generator get.
Tween shakePosition(Transform& t, float duration, Vec3 strength, int vibrato) {
  Random& random = t.gameObject().engine().random();
  return onTransform(
      t,
      std::make_unique<OffsetChannel>(t.gameObject(), OffsetChannel::Property::LocalPosition,
                                      shakeOffset(random, strength, vibrato)),
      duration);
}

Tween shakeScale(Transform& t, float duration, Vec3 strength, int vibrato) {
  Random& random = t.gameObject().engine().random();
  return onTransform(
      t,
      std::make_unique<OffsetChannel>(t.gameObject(), OffsetChannel::Property::LocalScale,
                                      shakeOffset(random, strength, vibrato)),
      duration);
}

}  // namespace engine::tween
