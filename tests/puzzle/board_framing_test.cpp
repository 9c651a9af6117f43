// The camera's framing of a board: for every board size and screen the whole board and what
// stands on it shows inside its area, a margin of road stays on screen, the board is centred
// in the room it has, and it is as large as that allows.
#include "puzzle/board/board_framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/view/camera.h"

namespace puzzle {
namespace {

using engine::Vec2;
using engine::Vec3;

struct Screen {
  const char* name;
  Vec2 size;
  engine::ui::Rect area;  // where the HUD leaves the board room
};

// The HUD's board area at these screens: 75 reference pixels on top, 30 below, 200 a side,
// at the scale the HUD's canvas (1920x1080) has on each.
engine::ui::Rect hudArea(Vec2 screen) {
  engine::ui::Canvas canvas;
  canvas.referenceResolution = {1920, 1080};
  const float k = canvas.scaleFactorFor(screen);
  return {200 * k, 75 * k, screen.x - 400 * k, screen.y - 105 * k};
}

const Screen kScreens[] = {
    {"1280x720", {1280, 720}, hudArea({1280, 720})},
    {"1920x1080", {1920, 1080}, hudArea({1920, 1080})},
    {"2400x1080 phone", {2400, 1080}, hudArea({2400, 1080})},
    {"720x1280 portrait", {720, 1280}, hudArea({720, 1280})},
};

std::vector<Int2> boardSizes() {
  std::vector<Int2> sizes;
  for (int w : {3, 4, 5, 6, 7, 8, 10, 16, 32, 64})
    for (int h : {3, 4, 5, 6, 7, 8, 9, 10, 16, 32, 64}) sizes.push_back({w, h});
  return sizes;
}

struct Seen {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  bool inFront = true;
  void add(const Vec3& p) {
    inFront = inFront && p.z > 0.3f;
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// The corners of the board grown by `grow` (shrunk, below 0) at `height`, as seen.
Seen seen(const CameraPose& pose, const FrameSpec& spec, Vec2 screen, Int2 size, float grow,
          float height) {
  Seen s;
  for (int i = 0; i < 4; ++i)
    s.add(projectPoint(pose, spec.fieldOfView, screen,
                       {(i & 1) ? size.x + grow : -grow, height, (i & 2) ? size.y + grow : -grow}));
  return s;
}

// The board's short side on screen, through its middle, in pixels.
float shortSide(const CameraPose& pose, const FrameSpec& spec, Vec2 screen, Int2 size) {
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  const bool acrossIsShort = size.x <= size.y;
  const Vec3 a = projectPoint(pose, spec.fieldOfView, screen,
                              acrossIsShort ? Vec3(0, 0, h / 2) : Vec3(w / 2, 0, 0));
  const Vec3 b = projectPoint(pose, spec.fieldOfView, screen,
                              acrossIsShort ? Vec3(w, 0, h / 2) : Vec3(w / 2, 0, h));
  return glm::length(Vec2(a) - Vec2(b));
}

TEST(BoardFraming, EveryBoardFitsItsAreaCentredAndAsLargeAsItCan) {
  const FrameSpec spec = kGameFrame;
  for (const Screen& screen : kScreens)
    for (Int2 size : boardSizes()) {
      SCOPED_TRACE(std::string(screen.name) + ", board " + std::to_string(size.x) + "x" +
                   std::to_string(size.y));
      const CameraPose pose = frameBoard(size, spec, screen.size, screen.area);
      const engine::ui::Rect& a = screen.area;
      const Seen board = seen(pose, spec, screen.size, size, 0, 0);
      // What stands on the cells, highest over their middles.
      const Seen top = seen(pose, spec, screen.size, size, -0.4f, spec.height);
      const Seen margin = seen(pose, spec, screen.size, size, spec.margin, 0);
      ASSERT_TRUE(board.inFront && top.inFront && margin.inFront);
      const float room[4] = {
          std::min({board.left - a.x, top.left - a.x, margin.left}),
          std::min({board.top - a.y, top.top - a.y, margin.top}),
          std::min({a.x + a.w - board.right, a.x + a.w - top.right, screen.size.x - margin.right}),
          std::min(
              {a.y + a.h - board.bottom, a.y + a.h - top.bottom, screen.size.y - margin.bottom}),
      };
      for (float r : room) EXPECT_GE(r, -1.0f) << "something crosses its edge";
      EXPECT_LE(std::min({room[0], room[1], room[2], room[3]}), 2.0f) << "not as large as it can";
      EXPECT_NEAR(room[0], room[2], 2.0f) << "centred across";
      if (std::min(room[1], room[3]) <= 2.0f) {
        EXPECT_NEAR(room[1], room[3], 2.0f) << "centred up and down";
      }
    }
}

TEST(BoardFraming, OnALandscapeScreenTheShortSideFillsAtLeastSixtyPercent) {
  const FrameSpec spec = kGameFrame;
  // Every shipped size (3x4 to 8x10) and others of their shapes: deeper than wide up to 3:2,
  // wider than deep up to 5:4 (the depth shows foreshortened). Longer boards fill the long way.
  for (const Screen& screen : {kScreens[0], kScreens[1], kScreens[2]})
    for (Int2 size : boardSizes()) {
      if (size.y >= size.x ? 2 * size.y > 3 * size.x : 4 * size.x > 5 * size.y) continue;
      SCOPED_TRACE(std::string(screen.name) + ", board " + std::to_string(size.x) + "x" +
                   std::to_string(size.y));
      const CameraPose pose = frameBoard(size, spec, screen.size, screen.area);
      EXPECT_GE(shortSide(pose, spec, screen.size, size), 0.6f * screen.size.y);
    }
}

TEST(BoardFraming, TheProjectionIsTheCamerasOwn) {
  engine::VirtualClock clock;
  engine::EngineOptions options;
  options.clock = &clock;
  engine::Engine engine(options);
  engine.input().screenSize = {1280, 720};
  engine::GameObject* object = engine.createObject("Camera");
  engine::Camera& camera = *object->addComponent<engine::Camera>();
  camera.fieldOfView = 35;
  const CameraPose pose = frameBoard({5, 7}, kGameFrame, {1280, 720}, {100, 60, 1080, 640});
  object->transform().setPosition(pose.position);
  object->transform().setRotation(pose.rotation);
  for (const Vec3& p : {Vec3(0, 0, 0), Vec3(5, 0, 7), Vec3(2.5f, 1, 3), Vec3(-1, 0, 8)}) {
    const Vec3 ours = projectPoint(pose, 35, {1280, 720}, p);
    const Vec3 camerasOwn = camera.worldToScreenPoint(p);
    EXPECT_NEAR(ours.x, camerasOwn.x, 0.05f);
    EXPECT_NEAR(ours.y, camerasOwn.y, 0.05f);
    EXPECT_NEAR(ours.z, camerasOwn.z, 1e-3f);
  }
}

}  // namespace
}  // namespace puzzle
