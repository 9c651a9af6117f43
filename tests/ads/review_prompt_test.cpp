// Trovix's rate dialog: it opens only at the configured level, only while the review prompt is
// on and the player has not rated, and hands a good rating to the store flow on the next frame.
#include <gtest/gtest.h>

#include "../support/game_engine.h"
#include "ads/trovix.h"
#include "engine/core/log.h"
#include "platform/store_review.h"
#include "services/review_manager.h"

namespace ads {
namespace {

// The dialog starts inactive and Trovix finds it by path, so when a test sees it shown,
// ShowRateUsDialog must have opened it.
const char* kSplash = R"({"objects": [
  {"name": "Trovix",
   "components": [{"type": "Trovix", "SplashSceneName": "Splash", "MainMenuSceneName": "Menu",
                   "RateUsDialog": "Trovix/RateUsDialog"}],
   "children": [
     {"name": "Review", "components": [{"type": "GooglePlayReviewManager"}]},
     {"name": "RateUsDialog", "active": false}
   ]}]})";

class ReviewPromptTest : public testing::Test {
 protected:
  ReviewPromptTest()
      : game(std::map<std::string, std::string>{{"Splash", kSplash},
                                                {"Menu", R"({"objects": []})"}}) {}
  // Two frames are enough here, since these tests need Trovix and the review manager but no ad
  // network and no Menu.
  void boot() {
    ASSERT_TRUE(game->loadSceneNow("Splash"));
    game.frames(2);
  }
  Trovix& trovix() { return *Trovix::Instance(); }
  services::GooglePlayReviewManager& review() {
    return game.at<services::GooglePlayReviewManager>("Trovix/Review");
  }

  testsupport::GameEngine game;
};

// `reviewed` is the stored rating state, 0 for not rated and 1 for rated. `line` is the log text
// that tells which check decided, since three different refusals all return false.
struct PromptCase {
  bool enabled;
  int reviewed;
  int level;
  bool opens;
  const char* line;
};

class RateDialogAtLevel : public ReviewPromptTest,
                          public testing::WithParamInterface<PromptCase> {};

TEST_P(RateDialogAtLevel, OpensOnlyAtTheConfiguredLevelUntilRated) {
  const PromptCase& c = GetParam();
  boot();
  // The level is fixed at 5 for each row, so the table's levels are one below, equal and one
  // above.
  trovix().UserReviewLevelNo = 5;
  review().EnableInAppReview = c.enabled;
  trovix().setUserReviewValue(c.reviewed);
  EXPECT_EQ(trovix().ShowRateUsDialog(c.level), c.opens);
  EXPECT_EQ(game.shown("Trovix/RateUsDialog"), c.opens);
  EXPECT_TRUE(engine::Log::instance().contains(c.line)) << c.line;
}

// Each refused row fails one condition only. Levels 4 and 6 are both refused, so the level must
// match exactly and not just be reached; the last two rows use level 5, so the level cannot be the
// reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateDialogAtLevel,
    testing::Values(PromptCase{true, 0, 5, true, "Level Matched.Trying to Show Rating Dialog"},
                    PromptCase{true, 0, 4, false, "Level Not Matched."},
                    PromptCase{true, 0, 6, false, "Level Not Matched."},
                    PromptCase{true, 1, 5, false, "Cannot Show Review, Already done by User."},
                    PromptCase{false, 0, 5, false, "Review System is Disabled."}));

TEST_F(ReviewPromptTest, TheStoreFlowRunsOnTheFrameAfterTheRequestWithTheStartUpRequest) {
  boot();
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  game.frames(2);
  // The review info was fetched by the ad start-up two frames earlier. The flow below uses it,
  // which is why the request count at the end is still 1.
  ASSERT_TRUE(review().hasReviewInfo());
  auto& store = game->system<platform::StoreReviewService>();
  trovix().openReviewDialogByGoogle();
  EXPECT_EQ(store.shown(), 0);
  game.frame();
  EXPECT_EQ(store.shown(), 1);
  // A second ad start-up asks the store for nothing more.
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  EXPECT_EQ(store.requests(), 1);
}

}  // namespace
}  // namespace ads
