/*
 * Opens an SDL window with an OpenGL 3.3 core context and closes both again. Opening goes in a
 * fixed order: start the video subsystem, reject a display nobody can see, create window and
 * context, then check the version the driver really gives. From the moment the Window object
 * exists, its destructor undoes whatever was reached, so a failing step only sets the error and
 * returns null. A count shared by all windows decides when the subsystem starts and stops.
 */
#include "render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace render {

namespace {

// SDL's video subsystem is shared by the window, the probe and the input; counted so the last
// one out shuts it down.
int videoUsers = 0;

// Each success must be paired with one stopVideo(). A failure leaves the count alone, and
// Window::open then returns before a Window exists whose destructor would lower it.
bool startVideo(std::string& error) {
  if (videoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  ++videoUsers;
  return true;
}

void stopVideo() {
  if (--videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// SDL reads these attributes while creating the window and the context, so they have to be set
// before each attempt.
void askForCoreContext(int multisamples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisamples);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (!startVideo(error)) return nullptr;
  std::unique_ptr<Window> window(new Window());
  // SDL falls back to drawing off screen when there is no display; a player could not see
  // that window, so it counts only when asked for by name (screenshots without a display).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // The driver is known only once video has started. With SDL_VIDEODRIVER=offscreen the two names
  // match and opening goes on; when SDL picked that driver by itself, it counts as no display.
  if ((driver == "offscreen" || driver == "dummy") && (!asked || driver != asked)) {
    error = "no display (SDL_VIDEODRIVER=offscreen draws without one)";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  // With 4 samples asked for, a failure leads to a second try with 0. With 0 asked for, the break
  // at the end stops a pointless identical retry.
  for (int samples : {options.multisamples, 0}) {
    askForCoreContext(samples);
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (window->window_) {
      window->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window->window_));
      if (window->context_) break;
      // The window goes too, not just the context, since its pixel format was chosen with the
      // refused sample count.
      SDL_DestroyWindow(static_cast<SDL_Window*>(window->window_));
      window->window_ = nullptr;
    }
    if (samples == 0) break;
  }
  if (!window->context_) {
    error = std::string("cannot open an OpenGL 3.3 core window: ") + SDL_GetError();
    return nullptr;  // the destructor releases the video subsystem
  }
  // epoxy gives the version as ten times the major plus the minor, so 3.3 is 33. It asks the
  // current context, which SDL_GL_CreateContext has just made current.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3";
    return nullptr;
  }
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  if (options.fullscreen) window->setFullscreen(true);
  return window;
}

bool Window::available() {
  std::string error;
  WindowOptions probe;
  probe.width = probe.height = 64;
  probe.hidden = true;
  probe.multisamples = 0;
  // The temporary window is destroyed before this returns, which also gives back its share of the
  // video subsystem.
  return open(probe, error) != nullptr;
}

// The context goes before its window, and the subsystem last. Either pointer may be null after a
// failed open.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  stopVideo();
}

PixelSize Window::drawableSize() const {
  PixelSize size;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &size.width, &size.height);
  return size;
}

PixelSize Window::windowSize() const {
  PixelSize size;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &size.width, &size.height);
  return size;
}

void Window::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void Window::setFullscreen(bool on) {
  // The desktop kind of fullscreen keeps the screen's resolution. The flag changes only when SDL
  // agrees, so after a refusal toggleFullscreen() asks for the same mode again.
  if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_),
                              on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

std::string Window::rendererName() const {
  const auto* name = glGetString(GL_RENDERER);
  const auto* version = glGetString(GL_VERSION);
  return std::string(name ? reinterpret_cast<const char*>(name) : "?") + " / " +
         (version ? reinterpret_cast<const char*>(version) : "?");
}

}  // namespace render

namespace render {

// A 1280 unit wide window with 2560 drawable pixels gives 2. A size of zero units gives 1 instead
// of dividing by zero.
engine::Vec2 Window::pixelsPerWindowUnit() const {
  const PixelSize drawable = drawableSize();
  const PixelSize logical = windowSize();
  auto ratio = [](int pixels, int units) {
    return units > 0 ? static_cast<float>(pixels) / static_cast<float>(units) : 1.0f;
  };
  return {ratio(drawable.width, logical.width), ratio(drawable.height, logical.height)};
}

}  // namespace render
