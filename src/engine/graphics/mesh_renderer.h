#pragma once
// Draws an object as one or more built-in primitives. Models (a cat, a sofa, a tree) are made in
// scene data from parts, each with its own offset, rotation, scale and, optionally, material:
//   {"type": "MeshRenderer", "material": "Ginger", "parts": [
//      {"shape": "Sphere", "offset": [0, 0.4, 0], "scale": [0.6, 0.5, 0.9]},
//      {"shape": "Cone", "offset": [0.15, 0.8, 0.3], "scale": [0.12, 0.2, 0.12], "material":
//      "Pink"}]}
// With no parts the renderer draws one `shape` at the object's own transform.
#include <vector>

#include "engine/core/math.h"
#include "engine/graphics/material.h"
#include "engine/object/component.h"

namespace engine {

class Registry;

// Unit-sized shapes: each fills the cube -0.5..0.5 around the origin, but for the capsule, which
// is half as wide as it is tall. Capsule, cylinder and cone stand along +Y (the cone's tip up);
// the plane lies at y = 0 facing +Y.
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, RoundedBox };

struct MeshPart {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 offset{0.0f};
  Quat rotation{1, 0, 0, 0};  // euler degrees in scene data
  Vec3 scale{1.0f};
  Material* material = nullptr;  // null: the renderer's material
  Color tint;                    // multiplies the material colour
  float roundness = 0.15f;       // rounded box: corner radius as a share of the smallest side

  Mat4 localMatrix() const;
};

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  bool empty = true;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  void encapsulate(const Vec3& point);
};

class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;  // used when `parts` is empty
  std::vector<MeshPart> parts;
  Material* material = nullptr;
  Color tint;  // multiplies every part's colour
  bool castShadows = true;
  bool receiveShadows = true;

  void setPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  // Copies the renderer's current block into `out` (empty when none was set).
  void getPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  void clearPropertyBlock() { block_.clear(); }

  // The parts as drawn: `parts`, or the single `shape` when there are none.
  std::vector<MeshPart> drawnParts() const;
  // The look of one drawn part: its material (or the renderer's), tints and property block.
  SurfaceLook surfaceOf(const MeshPart& part) const;
  // World-space box around every part (from each part's corners).
  Bounds worldBounds() const;

  // Operations for scene events.
  void SetMaterial(Material* next) { material = next; }
  void SetVisible(bool visible) { setEnabled(visible); }

 private:
  MaterialPropertyBlock block_;
};

// The same drawing; a separate name because the game's scene data names body meshes so.
class SkinnedMeshRenderer : public MeshRenderer {};

void registerGraphicsTypes(Registry& registry);

}  // namespace engine
