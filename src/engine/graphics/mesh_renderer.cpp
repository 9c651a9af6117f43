/*
 * Works out where a renderer's parts lie and how each one looks, leaving the drawing to others.
 * drawnParts() supplies the list, surfaceOf() resolves each look and worldBounds() encloses them
 * all. The light's direction is defined here too.
 */
#include "engine/graphics/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/light.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine {

// A point is scaled first, then rotated, then moved, so the offset is not affected by the part's
// own scale.
Mat4 MeshPart::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), offset);
  m *= glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

void Bounds::encapsulate(const Vec3& point) {
  if (empty) {
    min = max = point;
    empty = false;
    return;
  }
  min = glm::min(min, point);
  max = glm::max(max, point);
}

std::vector<MeshPart> MeshRenderer::drawnParts() const {
  if (!parts.empty()) return parts;
  MeshPart single;
  single.shape = shape;
  return {single};
}

SurfaceLook MeshRenderer::surfaceOf(const MeshPart& part) const {
  const Material* used = part.material ? part.material : material;
  const Color combined{part.tint.r * tint.r, part.tint.g * tint.g, part.tint.b * tint.b,
                       part.tint.a * tint.a};
  return resolveSurface(used, combined, block_.isEmpty() ? nullptr : &block_);
}

Bounds MeshRenderer::worldBounds() const {
  Bounds bounds;
  const Mat4 world = transform().worldMatrix();
  for (const MeshPart& part : drawnParts()) {
    const Mat4 m = world * part.localMatrix();
    for (int corner = 0; corner < 8; ++corner) {
      // Each bit of the counter picks a side of one axis: corner 5 (binary 101) is x +0.5, y -0.5,
      // z +0.5.
      const Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                       (corner & 4) ? 0.5f : -0.5f);
      bounds.encapsulate(Vec3(m * Vec4(local, 1.0f)));
    }
  }
  return bounds;
}

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

}  // namespace engine
