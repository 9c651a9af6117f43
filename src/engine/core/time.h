#pragma once
// Frame time as the game reads it. Game time runs at `timeScale` and stops at 0;
// real (unscaled) time never stops.
#include <cstdint>

namespace engine {

struct Time {
  float timeScale = 1.0f;
  double time = 0;          // game seconds since start
  double unscaledTime = 0;  // real seconds since start
  float deltaTime = 0;      // game seconds of this frame (fixedDeltaTime inside a physics step)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 1.0f / 50.0f;
  double fixedTime = 0;  // game time of the last physics step
  int64_t frameCount = 0;
  bool inPhysicsStep = false;
  // A frame never advances game time by more than this, so a stall does not explode physics.
  float maximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine
