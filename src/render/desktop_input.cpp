#include "render/desktop_input.h"

#include <SDL.h>

#include "engine/engine.h"
#include "render/window.h"

namespace render {

std::string engineKeyName(int sdlKeycode) {
  switch (sdlKeycode) {
    case SDLK_LEFT:
    case SDLK_a:
      return "left";
    case SDLK_RIGHT:
    case SDLK_d:
      return "right";
    case SDLK_UP:
    case SDLK_w:
      return "up";
    case SDLK_DOWN:
    case SDLK_s:
      return "down";
    case SDLK_SPACE:
      return "jump";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return "run";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "back";
    default:
      return "";
  }
}

DesktopInput::DesktopInput() {
  // Touch screens: we read fingers ourselves, so no doubled mouse events from them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

void DesktopInput::key(engine::Engine& engine, int keycode, bool down) {
  const std::string name = engineKeyName(keycode);
  if (name.empty()) return;
  auto& keys = held_[name];
  if (down)
    keys.insert(keycode);
  else
    keys.erase(keycode);
  engine.input().setKey(name, !keys.empty());
}

bool DesktopInput::pump(engine::Engine& engine, Window& window) {
  const PixelSize drawable = window.drawableSize();
  const PixelSize logical = window.windowSize();
  // Mouse positions come in window units; the renderer and the UI work in drawable pixels.
  const float sx = logical.width > 0
                       ? static_cast<float>(drawable.width) / static_cast<float>(logical.width)
                       : 1.0f;
  const float sy = logical.height > 0
                       ? static_cast<float>(drawable.height) / static_cast<float>(logical.height)
                       : 1.0f;
  engine.input().screenSize = {static_cast<float>(drawable.width),
                               static_cast<float>(drawable.height)};
  using Type = engine::PointerEvent::Type;
  auto pointer = [&](Type type, float x, float y, int id) {
    engine.input().queue(engine::PointerEvent{type, engine::Vec2(x, y), id});
  };
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          engine.setFocus(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          engine.setFocus(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        pointer(Type::Down, static_cast<float>(event.button.x) * sx,
                static_cast<float>(event.button.y) * sy, 0);
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_)
          pointer(Type::Drag, static_cast<float>(event.motion.x) * sx,
                  static_cast<float>(event.motion.y) * sy, 0);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        pointer(Type::Up, static_cast<float>(event.button.x) * sx,
                static_cast<float>(event.button.y) * sy, 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger acts as the mouse (pointer 0); later ones get their own ids.
        const long long finger = static_cast<long long>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) {
          int id = 0;
          std::set<int> used;
          for (auto& [f, i] : fingers_) used.insert(i);
          while (used.count(id)) ++id;
          fingers_[finger] = id;
        }
        auto it = fingers_.find(finger);
        if (it == fingers_.end()) break;
        const float x = event.tfinger.x * static_cast<float>(drawable.width);
        const float y = event.tfinger.y * static_cast<float>(drawable.height);
        const Type type = event.type == SDL_FINGERDOWN ? Type::Down
                          : event.type == SDL_FINGERUP ? Type::Up
                                                       : Type::Drag;
        pointer(type, x, y, it->second);
        if (event.type == SDL_FINGERUP) fingers_.erase(it);
        break;
      }
      case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_F11) {
          window.toggleFullscreen();
          break;
        }
        key(engine, event.key.keysym.sym, true);
        break;
      case SDL_KEYUP:
        key(engine, event.key.keysym.sym, false);
        break;
      default:
        break;
    }
  }
  return open;
}

}  // namespace render
