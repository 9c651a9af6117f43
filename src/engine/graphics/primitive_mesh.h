#pragma once
// Triangle meshes of the built-in primitives, shared by the renderer and by bounds/tests.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/graphics/mesh_renderer.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// `roundness` is used by the rounded box only (0..0.5 of the unit cube).
MeshData buildPrimitive(PrimitiveShape shape, float roundness = 0.15f);

}  // namespace engine
