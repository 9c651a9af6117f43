#pragma once
// The game's window with its OpenGL 3.3 core context. No SDL or GL types leak out of here, so
// the app folder builds without their headers.
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace render {

struct WindowOptions {
  std::string title = "Pawprint";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // screenshots and benchmarks: nothing pops up on the screen
  bool vsync = true;
  // 0 for none; falls back to none when the driver refuses. The renderer smooths the world's
  // edges itself, at a fraction of the cost on a software driver.
  int multisamples = 0;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

class Window {
 public:
  // Null with `error` set when there is no display or no OpenGL 3.3 core.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  // True when a window could be opened here (probes with a hidden 1x1 window).
  static bool available();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  PixelSize drawableSize() const;  // pixels the renderer draws
  PixelSize windowSize() const;    // the size mouse positions refer to
  // Drawable pixels per window unit on each axis (2 on a high-density screen, else 1).
  engine::Vec2 pixelsPerWindowUnit() const;
  void swap();
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  void* sdlWindow() const { return window_; }
  std::string rendererName() const;

 private:
  Window() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool fullscreen_ = false;
};

}  // namespace render
