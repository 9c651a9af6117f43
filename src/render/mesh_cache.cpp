/*
 * Builds a primitive's geometry the first time it is asked for, uploads it and hands out the same
 * GPU mesh from then on. The destructor deletes GL objects, so the context must still be current
 * then.
 */
#include "render/mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/graphics/primitive_mesh.h"

namespace render {

MeshCache::~MeshCache() {
  for (auto& [key, mesh] : meshes_) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
  }
}

const GpuMesh& MeshCache::get(engine::PrimitiveShape shape, float roundness) {
  // Roundness is clamped and rounded into the key: 0.123 becomes 12 and is built as 0.12, while
  // 0.7 becomes 50. Other shapes use 0, so their roundness never makes a second copy.
  const int hundredths =
      shape == engine::PrimitiveShape::RoundedBox
          ? static_cast<int>(std::lround(std::clamp(roundness, 0.01f, 0.5f) * 100))
          : 0;
  const auto key = std::make_pair(static_cast<int>(shape), hundredths);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;

  const engine::MeshData data =
      engine::buildPrimitive(shape, static_cast<float>(hundredths) / 100.0f);
  GpuMesh mesh;
  glGenVertexArrays(1, &mesh.vertexArray);
  glBindVertexArray(mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.vertices.size() * sizeof(engine::MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &mesh.indexBuffer);
  // The vertex array records this binding, so it must be bound here and stay so until the index
  // buffer is attached.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(engine::MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(engine::MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(engine::MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(engine::MeshVertex, uv)));
  glBindVertexArray(0);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  // The centre is the middle of the bounding box and the radius reaches the farthest vertex from
  // it; a mesh without vertices keeps a zero sphere.
  engine::Vec3 low(1e9f), high(-1e9f);
  for (const engine::MeshVertex& v : data.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  if (!data.vertices.empty()) {
    mesh.center = (low + high) * 0.5f;
    for (const engine::MeshVertex& v : data.vertices)
      mesh.radius = std::max(mesh.radius, glm::length(v.position - mesh.center));
  }
  // A std::map does not move its entries, so the returned reference stays valid as more meshes are
  // added.
  return meshes_.emplace(key, mesh).first->second;
}

}  // namespace render
