// The player's glide to a target: linear in game time, over half a second at the default speed.
#include "story/mowl_fx.h"

#include <gtest/gtest.h>

#include "story/game_manager.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

TEST(MowlFx, GlidesToTheTargetInHalfASecondAndStops) {
  StoryEngine game{{{"Story", storyScene()}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  game.play(1.1);
  auto& player = game->findByPath("Player")->transform();
  // Starting from the origin without any turn makes the halfway values plain: half of 20 and half
  // of 90 degrees.
  player.setPosition({0, 0, 0});
  player.localRotation = engine::Quat(1, 0, 0, 0);
  auto* target = game->findByPath("Levels/L1/Start");  // (20, 0, 2), turned 90 degrees

  GameManager::Instance()->LerpToTransform(target);
  auto& glider = game.at<MowlFx>("Player");
  EXPECT_TRUE(glider.isGliding());
  // Half of the half second: x is near 10 and the turn near 45. At 40 units per second, the
  // tolerance of 0.5 allows for 0.0125 s of timing.
  game.play(0.25);
  EXPECT_NEAR(player.position().x, 10, 0.5);
  EXPECT_NEAR(player.localEulerAngles().y, 45, 3);
  // 0.55 s in all, just past the end. The glide must stop on the target's pose and not run beyond
  // it.
  game.play(0.3);
  EXPECT_FALSE(glider.isGliding());
  EXPECT_FLOAT_EQ(player.position().x, 20);
  EXPECT_FLOAT_EQ(player.position().z, 2);
  EXPECT_NEAR(player.localEulerAngles().y, 90, 0.05);

  // Moved by hand after the end: a glider still writing its pose would pull the player back to x =
  // 20.
  player.setPosition({1, 1, 1});
  game.play(0.2);
  EXPECT_FLOAT_EQ(player.position().x, 1) << "an idle glider leaves the player alone";
}

TEST(MowlFx, HoldsWhileTheGameIsPaused) {
  StoryEngine game{{{"Story", storyScene()}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  game.play(1.1);
  auto& player = game->findByPath("Player")->transform();
  const float startX = player.position().x;
  GameManager::Instance()->LerpToTransform(game->findByPath("Levels/L2/Start"));
  // Paused after the glide has begun, so the 60 frames run with no game time passing and the
  // player must not move at all.
  GameManager::Instance()->Timescale(0);
  for (int i = 0; i < 60; ++i) game.frame();
  EXPECT_FLOAT_EQ(player.position().x, startX);
}

TEST(Nlerp, TakesTheShorterWayAndStaysNormalized) {
  const engine::Quat a = engine::quatFromEuler({0, 10, 0});
  const engine::Quat b = -engine::quatFromEuler({0, 30, 0});  // the same rotation, other sign
  // The two signs give a negative dot product, so one side has to be flipped before blending, or
  // the halves would nearly cancel. The result is then 20 degrees, midway between 10 and 30. A
  // plain average would have length cos(5°), about 0.996, which the length check rejects.
  const engine::Quat half = nlerp(a, b, 0.5f);
  EXPECT_NEAR(glm::length(half), 1, 1e-5);
  EXPECT_NEAR(engine::eulerFromQuat(half).y, 20, 1e-2);
}

}  // namespace
}  // namespace Mowl::testing
