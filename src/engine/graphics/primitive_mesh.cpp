/*
 * Builds unit-sized triangle meshes, centred on the origin, for the primitive shapes. One call
 * creates a Builder and hands it to a shape function, which appends vertices and then indices that
 * refer to them; the finished mesh is moved out at the end. Round shapes are described as a list
 * of rings, bottom to top, and spun around Y by one shared function, while flat caps, boxes and
 * the rounded box lay out their own grids. Vertices are duplicated wherever a normal or texture
 * coordinate has to break.
 */
#include "engine/graphics/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float pi = 3.14159265358979f;

class Builder {
 public:
  MeshData mesh;
  // Returns the index of the new vertex, which callers keep to form triangles. Indices count from
  // the start of the whole mesh, not from the current part.
  uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    mesh.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // Corners go round the outline in order; the split runs along the a-c diagonal, and both halves
  // keep the winding of the outline.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
};

// A surface of revolution around Y from a profile of (radius, y, normal radial, normal y) rings.
struct Ring {
  float radius, y, normalRadial, normalY;
};

// Needs at least two rings and one segment, since both counts end up in divisors. Starting from
// the current vertex count lets it add to a mesh that already has parts.
void revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
  const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
  for (size_t r = 0; r < rings.size(); ++r) {
    // Runs to segments inclusive: the last column repeats the first position but with u = 1, so
    // the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      const float ca = std::cos(a), sa = std::sin(a);
      const Ring& ring = rings[r];
      Vec3 n(ring.normalRadial * ca, ring.normalY, ring.normalRadial * sa);
      // Ring normals may have any length, so they are scaled here; a zero normal is left alone
      // because normalising it would give NaN.
      if (glm::length(n) > 0) n = glm::normalize(n);
      b.vertex(Vec3(ring.radius * ca, ring.y, ring.radius * sa), n,
               Vec2(static_cast<float>(s) / static_cast<float>(segments),
                    static_cast<float>(r) / static_cast<float>(rings.size() - 1)));
    }
  }
  // With 24 segments a ring holds 25 vertices, so vertex s of ring r is first + r * 25 + s, and
  // the one above it is 25 further on.
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = first + static_cast<uint32_t>(r) * stride + s;
      const uint32_t c = a + stride;
      // Rings go bottom to top and angles turn from +X towards +Z: this order faces outwards.
      b.quad(a, c, c + 1, a + 1);
    }
}

// A fan around a centre vertex, with rim vertices of its own: sharing those of the side wall would
// smooth the sharp edge. The angle turns from +X to +Z, which is clockwise seen from above, hence
// the swapped order when facing up.
void disc(Builder& b, float y, float radius, bool up, int segments) {
  const Vec3 n(0, up ? 1.0f : -1.0f, 0);
  const uint32_t centre = b.vertex(Vec3(0, y, 0), n, Vec2(0.5f));
  const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
    b.vertex(Vec3(radius * std::cos(a), y, radius * std::sin(a)), n,
             Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    if (up)
      b.triangle(centre, first + s + 1, first + s);
    else
      b.triangle(centre, first + s, first + s + 1);
  }
}

void box(Builder& b) {
  // Each face: normal, and two axes spanning it so that u x v = normal.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // The axis must not be parallel to n, or the cross product would vanish. Faces along Y
    // therefore take X and the others take Y.
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) * n.y : Vec3(0, 1, 0);
    const Vec3 v = glm::cross(n, u);  // so u x v = n: a, b, c, d wind counter-clockwise
    const Vec3 c = n * 0.5f;
    const uint32_t a = b.vertex(c - u * 0.5f - v * 0.5f, n, Vec2(0, 0));
    const uint32_t bb = b.vertex(c + u * 0.5f - v * 0.5f, n, Vec2(1, 0));
    const uint32_t cc = b.vertex(c + u * 0.5f + v * 0.5f, n, Vec2(1, 1));
    const uint32_t d = b.vertex(c - u * 0.5f + v * 0.5f, n, Vec2(0, 1));
    b.quad(a, bb, cc, d);
  }
}

void sphere(Builder& b, int segments, int stacks) {
  std::vector<Ring> rings;
  for (int i = 0; i <= stacks; ++i) {
    // Runs from the south pole to the north pole, as revolve expects. With 12 stacks there are 13
    // rings, 15 degrees apart; the pole rings shrink to a point but keep a full set of vertices,
    // so each has its own u.
    const float phi = -pi / 2 + pi * static_cast<float>(i) / static_cast<float>(stacks);
    rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  revolve(b, rings, segments);
}

void capsule(Builder& b, int segments) {
  const float radius = 0.5f * 0.5f;  // diameter 0.5 of height 1 reads as a capsule
  // Height of the hemisphere centres above and below the origin: 0.25, so the caps span 0.25 to
  // 0.5 on either side.
  const float half = 0.5f - radius;
  std::vector<Ring> rings;
  const int cap = 6;
  for (int i = 0; i <= cap; ++i) {
    const float phi = -pi / 2 + (pi / 2) * static_cast<float>(i) / cap;
    rings.push_back(
        {radius * std::cos(phi), -half + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  // Starts at the equator again instead of skipping it. The two equator rings share a radius and
  // outward normals, and the strip revolve puts between them is the straight side.
  for (int i = 0; i <= cap; ++i) {
    const float phi = (pi / 2) * static_cast<float>(i) / cap;
    rings.push_back(
        {radius * std::cos(phi), half + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  revolve(b, rings, segments);
}

void roundedBox(Builder& b, float roundness) {
  // Each point of a subdivided cube is pulled onto the rounded surface: it keeps its place on
  // the flat middle of a face and bends round a quarter circle of radius r near the edges.
  const float r = std::clamp(roundness, 0.01f, 0.5f);
  const float inner = 0.5f - r;
  const int bend = 3;
  // Grid lines crowd into the rounded margins and leave the flat middle as one wide cell. For r =
  // 0.15 they are -0.5, -0.45, -0.4, -0.35, 0.35, 0.4, 0.45 and 0.5.
  std::vector<float> steps;
  for (int i = 0; i <= bend; ++i) steps.push_back(-0.5f + r * static_cast<float>(i) / bend);
  for (int i = 0; i <= bend; ++i) steps.push_back(inner + r * static_cast<float>(i) / bend);
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const uint32_t count = static_cast<uint32_t>(steps.size());
  for (const Vec3& n : normals) {
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) * n.y : Vec3(0, 1, 0);
    const Vec3 v = glm::cross(n, u);
    const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
    for (uint32_t j = 0; j < count; ++j)
      for (uint32_t i = 0; i < count; ++i) {
        const Vec3 onCube = n * 0.5f + u * steps[i] + v * steps[j];
        // The nearest point of the inner cube; the surface lies r away from it. With r = 0.15,
        // (0.5, 0.45, 0) has core (0.35, 0.35, 0) and offset (0.15, 0.1, 0), so it lands near
        // (0.475, 0.433, 0). In the flat middle the offset is along n alone and the point stays
        // put.
        const Vec3 core = glm::clamp(onCube, Vec3(-inner), Vec3(inner));
        Vec3 normal = onCube - core;
        normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : n;
        b.vertex(core + normal * r, normal, Vec2(steps[i] + 0.5f, steps[j] + 0.5f));
      }
    for (uint32_t j = 0; j + 1 < count; ++j)
      for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint32_t a = first + j * count + i;
        b.quad(a, a + 1, a + 1 + count, a + count);
      }
  }
}

}  // namespace

MeshData buildPrimitive(PrimitiveShape shape, float roundness) {
  Builder b;
  // Enough facets to look round at game distances; every vertex costs in a software driver.
  const int segments = 24;
  switch (shape) {
    case PrimitiveShape::Box:
      box(b);
      break;
    case PrimitiveShape::Sphere:
      sphere(b, segments, 12);
      break;
    case PrimitiveShape::Capsule:
      capsule(b, segments);
      break;
    case PrimitiveShape::Cylinder:
      revolve(b, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
      disc(b, 0.5f, 0.5f, true, segments);
      disc(b, -0.5f, 0.5f, false, segments);
      break;
    case PrimitiveShape::Cone: {
      // Slanted side normals: (height, radius) rotated, normalised by revolve.
      revolve(b, {{0.5f, -0.5f, 1.0f, 0.5f}, {0.0f, 0.5f, 1.0f, 0.5f}}, segments);
      disc(b, -0.5f, 0.5f, false, segments);
      break;
    }
    case PrimitiveShape::Plane: {
      const Vec3 n(0, 1, 0);
      const uint32_t a = b.vertex(Vec3(-0.5f, 0, -0.5f), n, Vec2(0, 0));
      const uint32_t c = b.vertex(Vec3(0.5f, 0, -0.5f), n, Vec2(1, 0));
      const uint32_t d = b.vertex(Vec3(0.5f, 0, 0.5f), n, Vec2(1, 1));
      const uint32_t e = b.vertex(Vec3(-0.5f, 0, 0.5f), n, Vec2(0, 1));
      // Taken in the order a, e, d, c so that the single face looks up along +Y.
      b.quad(a, e, d, c);
      break;
    }
    case PrimitiveShape::RoundedBox:
      roundedBox(b, roundness);
      break;
  }
  // The mesh is a member of a local, so a plain return would copy both vectors.
  return std::move(b.mesh);
}

}  // namespace engine
