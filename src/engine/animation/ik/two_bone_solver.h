#pragma once
// Analytic reach of a limb of two bones (upper arm and forearm, thigh and shin): bends the
// middle joint so the end sits as far from the root joint as the target, swings the limb onto
// the target and turns it about that line so the middle joint points towards a bend hint. A
// target out of reach leaves the limb straight, pointing at it.
#include "engine/core/math.h"

namespace engine {

class Transform;

// `bendHint` is a world direction (an elbow back, a knee forward); zero keeps the limb's own
// bending plane.
void solveTwoBone(Transform& upper, Transform& middle, Transform& end, const Vec3& target,
                  const Vec3& bendHint);

}  // namespace engine
