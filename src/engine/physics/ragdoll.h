#pragma once
// A character that can go limp. Until Release the parts are plain bones the animator moves; on
// Release the animator is switched off, so is every collider on the character's own object (its
// movement capsule), and each listed part becomes a body of its own, with a collider of the
// part's shape, joined loosely to the nearest listed part above it. Then the body falls.
//   {"type": "Ragdoll", "parts": [
//      {"bone": "Doll/Hips", "shape": "Box", "size": [0.3, 0.2, 0.2], "mass": 3},
//      {"bone": "Doll/Hips/Head", "shape": "Sphere", "size": [0.12, 0, 0], "mass": 1}]}
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class Animator;
}

namespace engine::physics {

enum class PartShape { Capsule, Box, Sphere };

struct RagdollPart {
  Ref<GameObject> bone;
  PartShape shape = PartShape::Capsule;
  // Capsule: radius, end-to-end length along the bone's Y, unused; box: the size; sphere: radius.
  Vec3 size{0.05f, 0.3f, 0.0f};
  Vec3 center{0.0f};  // in the bone's local space
  float mass = 1.0f;
};

class Ragdoll : public Component {
 public:
  std::vector<RagdollPart> parts;
  Ref<Animator> animator;    // none: this object's
  float swingLimit = 50.0f;  // degrees, for every joint
  float twistLimit = 25.0f;
  float drag = 0.1f;
  float angularDrag = 0.5f;

  // Once; later calls do nothing.
  void Release();
  bool released() const { return released_; }

 private:
  bool released_ = false;
};

}  // namespace engine::physics
