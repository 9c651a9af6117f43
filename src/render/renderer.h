#pragma once
// Draws what the engine's scenes describe: the main camera's view of the mesh renderers (lit by
// the scene's Light, with shadows), particle effects as soft billboards, then every UI canvas.
// No GL or SDL types in this header: the app includes it.
#include <memory>
#include <string>

#include "engine/ui/font_files.h"
#include "render/image_file.h"
#include "render/window.h"

namespace engine {
class Engine;
}

namespace render {

struct FrameCounts {
  int meshParts = 0;
  int particles = 0;
  int uiGraphics = 0;
  int texts = 0;
  bool world = false;  // a camera was found
};

struct RendererOptions {
  std::string scenesFolder = "scenes";  // sprite pictures are read from here
  std::string fontFolder = engine::ui::kFontFolder;
  int shadowMapSize = 2048;
};

class Renderer {
 public:
  // Needs a current OpenGL 3.3 context (an open Window). Null with `error` on shader faults.
  static std::unique_ptr<Renderer> create(const RendererOptions& options, std::string& error);
  ~Renderer();

  void draw(engine::Engine& engine, PixelSize size);
  // Waits for the GPU (benchmarks measure the whole frame).
  void finish();
  // The frame just drawn (call before the window swaps).
  Image capture(PixelSize size);
  const FrameCounts& counts() const;

 private:
  Renderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
