#pragma once
// The built-in primitives uploaded once as vertex arrays.
#include <epoxy/gl.h>

#include <map>
#include <utility>

#include "engine/graphics/mesh_renderer.h"

namespace render {

struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  // A sphere around every vertex, in the mesh's own space (for culling).
  engine::Vec3 center{0.0f};
  float radius = 0;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // Rounded boxes are kept per roundness (in hundredths).
  const GpuMesh& get(engine::PrimitiveShape shape, float roundness);

 private:
  std::map<std::pair<int, int>, GpuMesh> meshes_;
};

}  // namespace render
