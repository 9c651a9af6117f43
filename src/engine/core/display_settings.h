#pragma once
// What the game asks of the screen it is shown on, kept by the engine (engine.slot<...>()). The
// game sets it from the player's settings; a window front end reads it every frame, switches its
// window to match and writes back what the window really did (a switch it refused, F11), so the
// game never depends on the window and the window never on the game.
namespace engine {

struct DisplaySettings {
  bool fullscreen = false;
};

}  // namespace engine
