/*
 * Feeds a script's input and frames through the real window: pointer(), key() and stick() only
 * push window events, and the next frame() pumps them into the engine before it steps, so an input
 * has no effect until a frame runs. Once open_ turns false it stays so: frame() does nothing and
 * engine() returns null.
 */
#include "app/desktop/window_host.h"

#include "app/game.h"
#include "engine/audio/audio_mixer.h"
#include "render/audio_output.h"
#include "render/desktop_input.h"
#include "render/window.h"
#include "render/window_events.h"

namespace app {

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

WindowHost::WindowHost(Game& game, render::Window& window, render::DesktopInput& input,
                       render::AudioOutput& audio, engine::VirtualClock& clock)
    : game_(game), window_(window), input_(input), audio_(audio), clock_(clock) {}

engine::Engine* WindowHost::engine() { return open_ ? &game_.engine() : nullptr; }

void WindowHost::frame() {
  if (!open_) return;
  engine::Engine& engine = game_.engine();
  // Pumped before the clock moves, so a closed window ends the run without another game step.
  if (!input_.pump(engine, window_)) {
    open_ = false;
    return;
  }
  clock_.advance(kFrame);
  engine.step();
  // This last frame still feeds its sound and swaps; later calls return at the top.
  if (engine.quitRequested()) open_ = false;
  audio_.feed(engine.system<engine::AudioMixer>());
  // Nothing is drawn here: runScripted draws the one frame it captures.
  window_.swap();
}

void WindowHost::pointer(engine::PointerEvent::Type type, engine::Vec2 screenPoint) {
  using Type = engine::PointerEvent::Type;
  render::pushMouse(window_,
                    type == Type::Down ? render::MouseAction::Down
                    : type == Type::Up ? render::MouseAction::Up
                                       : render::MouseAction::Move,
                    screenPoint);
}

void WindowHost::key(const std::string& keyName, bool down) {
  render::pushKey(window_, keyName, down);
}

void WindowHost::stick(engine::Input::Stick stick, engine::Vec2 value) {
  render::pushStick(window_, stick, value);
}

engine::Vec2 WindowHost::screenSize() {
  const render::PixelSize size = window_.drawableSize();
  return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

}  // namespace app
