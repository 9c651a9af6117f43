#pragma once
// Ready-made tweens of transforms and UI. Each one is killed with its target.
#include <functional>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Transform;
}

namespace engine::ui {
class CanvasGroup;
class Graphic;
class RectTransform;
}  // namespace engine::ui

namespace engine::tween {

Tween move(Transform& transform, Vec3 to, float duration);       // world position
Tween moveLocal(Transform& transform, Vec3 to, float duration);  // localPosition
Tween scale(Transform& transform, Vec3 to, float duration);      // localScale
// Euler angles in degrees, interpolated as angles (so 0 -> 360 spins once).
Tween rotate(Transform& transform, Vec3 eulerTo, float duration);  // world rotation
Tween rotateLocal(Transform& transform, Vec3 eulerTo, float duration);

Tween fade(ui::Graphic& graphic, float alpha, float duration);  // color alpha
Tween fade(ui::CanvasGroup& group, float alpha, float duration);
Tween color(ui::Graphic& graphic, Color to, float duration);
Tween anchorPos(ui::RectTransform& rect, Vec2 to, float duration);

// Out to start + punch and back, `vibrato` swings that shrink to nothing; `elasticity` 0..1
// is how far the swings go past the start the other way. Ends exactly at the start value.
Tween punchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
Tween punchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
// Jitters localPosition within +-strength (per axis), calming down to the start value.
// The directions come from the engine's seeded random numbers, so runs replay.
Tween shakePosition(Transform& transform, float duration, Vec3 strength, int vibrato = 10);
Tween shakeScale(Transform& transform, float duration, Vec3 strength, int vibrato = 10);

}  // namespace engine::tween
