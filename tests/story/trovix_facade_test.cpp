// The story session's calls into the ad layer: skipped without a Trovix; with one, the facade
// keeps the placement of each show call and outlives scene loads.
#include <gtest/gtest.h>

#include "ads/trovix.h"
#include "story/game_manager.h"
#include "story/level_manager.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// One bare object without a trailing comma; the caller adds the separator.
std::string trovixObject() {
  return R"({"name": "Trovix", "components": [{"type": "Trovix", "SplashSceneName": "Splash",
             "MainMenuSceneName": "MainMenu"}]})";
}

// Puts Trovix in front of the scene's own objects, right after the first bracket, which therefore
// has to be the one that opens the objects list. The added comma needs at least one object to
// follow.
std::string storyWithTrovix() {
  std::string scene = storyScene();
  return scene.insert(scene.find('[') + 1, trovixObject() + ",");
}

TEST(TrovixFacade, CallsAreSkippedWhenNoTrovixIsLoaded) {
  StoryEngine game{{{"Story", storyScene()}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  EXPECT_EQ(ads::Trovix::Instance(), nullptr);
  int calls = 0;
  ads::withTrovix([&](ads::Trovix&) { ++calls; });
  EXPECT_EQ(calls, 0);
  // The form with a fallback returns that value when there is no instance: false, although the
  // callback would have said true.
  EXPECT_FALSE(ads::withTrovix(false, [](ads::Trovix&) { return true; }));
  GameManager::Instance()->ShowInterstitial();
  GameManager::Instance()->RewardedSkipLevel();
  // With no ad layer there is nobody to grant the reward, so the request passes without marking
  // the level as skipped.
  EXPECT_FALSE(GameManager::Instance()->levelSkipped);
}

TEST(TrovixFacade, EachShowCallKeepsItsPlacementPerFormat) {
  StoryEngine game{{{"Story", storyWithTrovix()}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  game.play(1.1);
  ads::Trovix* trovix = ads::Trovix::Instance();
  ASSERT_NE(trovix, nullptr);
  trovix->initTrovix(ads::AdmobAdPosition::Top, ads::MaxBannerPosition::TopCenter, false);
  // The rewarded, rewarded-interstitial and interstitial calls store their placements in separate
  // fields. The callbacks are empty because just the placement is looked at, straight after the
  // call.
  trovix->showRewardedVideoAds("Gameplay", [] {}, [] {});
  EXPECT_EQ(trovix->Placeholder_RV, "Gameplay");
  trovix->showRVInter("MainMenu", [] {}, [] {});
  EXPECT_EQ(trovix->Placeholder_RVInter, "MainMenu");
  trovix->ShowInterestitial("Gameplay", [] {});
  EXPECT_EQ(trovix->Placeholder_Inter, "Gameplay");
}

TEST(TrovixFacade, ItsObjectOutlivesSceneLoads) {
  StoryEngine game{{{"Story", storyWithTrovix()}, {"MainMenu", menuScene()}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  ads::Trovix* trovix = ads::Trovix::Instance();
  ASSERT_NE(trovix, nullptr);
  game->loadScene("MainMenu");
  // loadScene(), unlike loadSceneNow(), needs a frame before the new scene is the active one.
  game.frame();
  EXPECT_EQ(game->activeScene()->name, "MainMenu");
  // The pointer was taken before the load, so equality means the instance was carried over and not
  // replaced.
  EXPECT_EQ(ads::Trovix::Instance(), trovix);
}

TEST(TrovixFacade, InitTrovixOpensTheLayerOnceAndLogsTheVersionEachTime) {
  StoryEngine game{{{"Story", storyWithTrovix()}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  ads::Trovix& trovix = *ads::Trovix::Instance();
  EXPECT_FALSE(trovix.isSDKInitialized());
  trovix.initTrovix(ads::AdmobAdPosition::Bottom, ads::MaxBannerPosition::BottomCenter, false);
  // The second call differs in its positions: the later one, Top, is what stays, and the version
  // line is logged again.
  trovix.initTrovix(ads::AdmobAdPosition::Top, ads::MaxBannerPosition::TopCenter, false);
  EXPECT_TRUE(trovix.isSDKInitialized());
  EXPECT_EQ(trovix.admobBannerPosition, ads::AdmobAdPosition::Top);
  // Making the engine cleared the log, so the two lines counted come from the two calls above.
  int versionLines = 0;
  for (const auto& line : engine::Log::instance().lines())
    if (line.text == "SDK VERSION: Trovix_2_6") ++versionLines;
  EXPECT_EQ(versionLines, 2);
}

}  // namespace
}  // namespace Mowl::testing
