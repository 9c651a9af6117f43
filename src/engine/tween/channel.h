#pragma once
// What a tween animates: it takes the start value when the tween starts (after its delay)
// and sets the value for an eased progress. Used through the shortcuts in tween/shortcuts.h
// and the generic tween::to.
#include <functional>

#include "engine/core/math.h"

namespace engine::tween {

class Channel {
 public:
  virtual ~Channel() = default;
  // Reads the start value; once (a restart goes back to the same start).
  virtual void capture() = 0;
  virtual void apply(float eased) = 0;
  // Turns the tween around: from the given end value to the current one, set at once.
  virtual void reverse() {}
  virtual void setRelative(bool) {}
};

inline float lerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 lerpValue(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 lerpValue(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec4 lerpValue(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
inline Color lerpValue(const Color& a, const Color& b, float t) {
  return {lerpValue(a.r, b.r, t), lerpValue(a.g, b.g, t), lerpValue(a.b, b.b, t),
          lerpValue(a.a, b.a, t)};
}
inline float addValue(float a, float b) { return a + b; }
inline Vec2 addValue(const Vec2& a, const Vec2& b) { return a + b; }
inline Vec3 addValue(const Vec3& a, const Vec3& b) { return a + b; }
inline Vec4 addValue(const Vec4& a, const Vec4& b) { return a + b; }
inline Color addValue(const Color& a, const Color& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// A value read and written through two functions, interpolated from start to end.
template <class T>
class ValueChannel : public Channel {
 public:
  ValueChannel(std::function<T()> get, std::function<void(const T&)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), target_(end) {}

  void capture() override {
    if (captured_) return;
    captured_ = true;
    const T current = get_();
    const T given = relative_ ? addValue(current, target_) : target_;
    start_ = reversed_ ? given : current;
    end_ = reversed_ ? current : given;
  }
  void apply(float eased) override { set_(lerpValue(start_, end_, eased)); }
  void reverse() override {
    reversed_ = true;
    captured_ = false;
    capture();
    apply(0.0f);
  }
  void setRelative(bool relative) override { relative_ = relative; }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T target_;
  T start_{};
  T end_{};
  bool captured_ = false;
  bool reversed_ = false;
  bool relative_ = false;
};

}  // namespace engine::tween
