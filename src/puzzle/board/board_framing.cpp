#include "puzzle/board/board_framing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace puzzle {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kUnseen = std::numeric_limits<float>::infinity();

struct Box {
  float left = kUnseen, top = kUnseen, right = -kUnseen, bottom = -kUnseen;
  bool behind = false;  // a point is at or behind the near plane
  void add(const Vec3& p, float nearClip) {
    if (p.z <= nearClip) behind = true;
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// The corners of the board on the ground, of what stands on it at its height, and of the
// board grown by the margin.
struct Outline {
  std::array<Vec3, 4> board, top, margin;
};

Outline outlineOf(Int2 size, const FrameSpec& spec) {
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y), m = spec.margin;
  Outline o;
  for (size_t i = 0; i < 4; ++i) {
    const bool right = i & 1, far = i & 2;
    o.board[i] = {right ? w : 0.0f, 0.0f, far ? h : 0.0f};
    // What stands on a cell is highest over its middle, not at the board's edge.
    constexpr float kInset = 0.4f;
    o.top[i] = {right ? w - kInset : kInset, spec.height, far ? h - kInset : kInset};
    o.margin[i] = {right ? w + m : -m, 0.0f, far ? h + m : -m};
  }
  return o;
}

Box boxOf(const std::array<Vec3, 4>& points, const CameraPose& pose, const FrameSpec& spec,
          Vec2 screen) {
  Box box;
  for (const Vec3& p : points)
    box.add(projectPoint(pose, spec.fieldOfView, screen, p), spec.nearClip);
  return box;
}

CameraPose poseLookingAt(Vec3 target, float distance, const engine::Quat& rotation) {
  return {target - rotation * Vec3(0, 0, 1) * distance, rotation};
}

// How much room each outline leaves to the edges it must keep inside, the least per side (in
// pixels; below 0 it crosses). The board centres where the two sides of an axis leave the same.
struct Room {
  float left, top, right, bottom;
  bool behind;
  bool fits() const { return !behind && std::min({left, top, right, bottom}) >= -0.5f; }
};

struct Framing {
  Outline outline;
  FrameSpec spec;
  Vec2 screen;
  engine::ui::Rect area;
  engine::Quat rotation;

  Room room(const CameraPose& pose) const {
    const Box board = boxOf(outline.board, pose, spec, screen);
    const Box top = boxOf(outline.top, pose, spec, screen);
    const Box margin = boxOf(outline.margin, pose, spec, screen);
    Room r;
    const float right = area.x + area.w, bottom = area.y + area.h;
    r.left = std::min({board.left - area.x, top.left - area.x, margin.left});
    r.top = std::min({board.top - area.y, top.top - area.y, margin.top});
    r.right = std::min({right - board.right, right - top.right, screen.x - margin.right});
    r.bottom = std::min({bottom - board.bottom, bottom - top.bottom, screen.y - margin.bottom});
    r.behind = board.behind || top.behind || margin.behind;
    return r;
  }

  // The ground point to look at from `distance` that leaves the same room on both sides of
  // each axis. The picture moves left as the target moves right, and down the screen as it
  // moves away (until the board falls behind the camera), so each axis is a bisection.
  CameraPose centred(float distance, Int2 size) const {
    const float reach = distance * 2.0f + static_cast<float>(size.x + size.y);
    Vec3 target(size.x * 0.5f, 0.0f, size.y * 0.5f);
    for (int pass = 0; pass < 2; ++pass) {
      float lo = size.y * 0.5f - reach, hi = size.y * 0.5f + reach;
      for (int i = 0; i < 32; ++i) {
        target.z = (lo + hi) * 0.5f;
        const Room r = room(poseLookingAt(target, distance, rotation));
        if (r.behind || r.top > r.bottom)
          hi = target.z;
        else
          lo = target.z;
      }
      target.z = lo;
      lo = size.x * 0.5f - reach;
      hi = size.x * 0.5f + reach;
      for (int i = 0; i < 32; ++i) {
        target.x = (lo + hi) * 0.5f;
        const Room r = room(poseLookingAt(target, distance, rotation));
        if (r.left < r.right)
          hi = target.x;
        else
          lo = target.x;
      }
      target.x = (lo + hi) * 0.5f;
    }
    return poseLookingAt(target, distance, rotation);
  }
};

}  // namespace

Vec3 projectPoint(const CameraPose& pose, float fieldOfView, Vec2 screen, const Vec3& world) {
  const Vec3 local = glm::inverse(pose.rotation) * (world - pose.position);
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  const float aspect = screen.x / std::max(screen.y, 1.0f);
  const float depth = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
  const Vec2 ndc(local.x / (depth * tanHalf * aspect), local.y / (depth * tanHalf));
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, local.z};
}

CameraPose frameBoard(Int2 size, const FrameSpec& spec, Vec2 screen, const engine::ui::Rect& area) {
  size.x = std::max(size.x, 1);
  size.y = std::max(size.y, 1);
  Framing framing;
  framing.spec = spec;
  framing.screen = {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
  framing.area = area.w > 0 && area.h > 0 ? area : engine::ui::Rect{0, 0, screen.x, screen.y};
  framing.rotation = engine::quatFromEuler({spec.pitch, 0, 0});
  framing.outline = outlineOf(size, spec);
  // Nearer shows the board larger: the nearest distance at which everything still fits.
  float near = spec.nearClip + spec.height, far = 40.0f + 8.0f * (size.x + size.y + spec.margin);
  for (int i = 0; i < 40; ++i) {
    const float mid = (near + far) * 0.5f;
    if (framing.room(framing.centred(mid, size)).fits())
      far = mid;
    else
      near = mid;
  }
  return framing.centred(far, size);
}

}  // namespace puzzle
