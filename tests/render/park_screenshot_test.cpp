// A park-mode level on screen: its objective panel with the three kinds' icons and counters,
// drawn over the park, where a story level without park mode shows the park alone.
#include <fstream>
#include <string>

#include "screenshot_support.h"

namespace render::testing {
namespace {

// The share of a rectangle's pixels close to `colour` (0xRRGGBB..).
double shareNear(const Image& image, const engine::ui::Rect& rect, uint32_t colour) {
  int near = 0, all = 0;
  for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.h); ++y)
    for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.w); ++x, ++all)
      if (channelDistance(image.at(x, y), colour) < 60) ++near;
  return all ? static_cast<double>(near) / all : 0;
}

std::string script(const std::string& lines) {
  const fs::path file = scratchFolder() / "park.script";
  std::ofstream(file) << lines;
  return file.string();
}

TEST_F(ScreenshotTest, AParkLevelShowsItsObjectivePanelWithTheKindsIcons) {
  // Yard level 8 (three kinds), a few steps in: the first can bumped over.
  const Shot park = shoot(gameScenes(), "YardMode", 0.3,
                          script("wait 1.2\ncall Levels LevelManager.LoadSelectedLevel 7\n"
                                 "wait 0.5\nstick move -0.89 0.45\nwait 1.8\nstick move 0 0\n"));
  ASSERT_EQ(park.exitCode, 0);
  const Shot plain = shoot(gameScenes(), "YardMode", 3.8);
  ASSERT_EQ(plain.exitCode, 0);

  const auto rects =
      layoutRects(gameScenes(), "YardMode",
                  {"HUD/ParkObjectives", "HUD/ParkObjectives/Item1", "HUD/ParkObjectives/Item2",
                   "HUD/ParkObjectives/Item3", "HUD/ParkObjectives/Item1Text"});
  const Image panel = crop(park.image, rects[0]);
  EXPECT_GT(shareDifferent(panel, crop(plain.image, rects[0]), 1), 0.5)
      << "the panel shows only in park mode";
  // Each kind's own icon: the red can, the pink balloon, the terracotta pot.
  EXPECT_GT(shareNear(park.image, rects[1], 0xe63946ff), 0.15);
  EXPECT_GT(shareNear(park.image, rects[2], 0xf72585ff), 0.15);
  EXPECT_GT(shareNear(park.image, rects[3], 0xe76f51ff), 0.1);
  // White counter digits on the dark panel.
  EXPECT_GT(shareNear(park.image, rects[4], 0xffffffff), 0.03);
}

}  // namespace
}  // namespace render::testing
