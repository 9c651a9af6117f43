#pragma once
// Where the camera stands to frame a board: looking down at `pitch` degrees and straight along
// the board (so a swipe across the screen is a move across the board), as close as it can while
// the board stays inside a given screen area and a margin of road around it stays on screen,
// with the board centred in that area. Pure geometry, so any board size and screen can be tried
// without a scene.
#include "engine/core/math.h"
#include "engine/ui/layout.h"
#include "puzzle/level/level_data.h"

namespace puzzle {

struct FrameSpec {
  float pitch = 60.0f;        // degrees below the horizon
  float fieldOfView = 60.0f;  // vertical, degrees
  float margin = 0.5f;        // world units of road around the board kept on screen
  float height = 0.9f;        // the top of what stands on the board
  float nearClip = 0.3f;
};

// The game pose's (tight, looking down on the animals) and the menu pose's (wider, the board in
// its world) defaults; the camera's fields in the scene may tune them.
inline constexpr FrameSpec kGameFrame{50.0f, 35.0f, 0.5f, 1.4f, 0.3f};
inline constexpr FrameSpec kMenuFrame{55.0f, 60.0f, 4.0f, 0.9f, 0.3f};

struct CameraPose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1, 0, 0, 0};
};

// `area` is where the board and what stands on it must show (screen pixels from the top left,
// e.g. below the level caption); the board plus its margin inside the whole `screen`.
CameraPose frameBoard(Int2 size, const FrameSpec& spec, engine::Vec2 screen,
                      const engine::ui::Rect& area);

// A world point as a camera at `pose` shows it: pixels from the top left, z the depth in front
// (as engine::Camera::worldToScreenPoint, without needing a camera object).
engine::Vec3 projectPoint(const CameraPose& pose, float fieldOfView, engine::Vec2 screen,
                          const engine::Vec3& world);

}  // namespace puzzle
