// The review prompt's store flow and the in-app update over their stand-ins: the review request
// preloaded once and spent by the first flow, and the update that starts only when the store
// offers one and completes only once it has downloaded.
#include <gtest/gtest.h>

#include "../support/game_engine.h"
#include "engine/core/log.h"
#include "platform/app_update.h"
#include "platform/store_review.h"
#include "services/review_manager.h"
#include "services/update_manager.h"

namespace services {
namespace {

// Drives the review and update components from a small scene and reads what they did from outside:
// the store services' counters, two marker objects and the log. A test that needs a particular
// store answer sets it with game.set(), then calls boot(), which loads the scene the components
// live in. Requests are answered through callbacks, so the tests let frames pass between asking
// and checking.
bool logged(const std::string& text) { return engine::Log::instance().contains(text); }

// Shown and Paused are markers that start inactive and are switched only by the components'
// events, so game.shown() on them tells whether an event was raised. An update switches Paused on
// at its start and off again at its end.
const char* kScene = R"({"objects": [
  {"name": "Review", "components": [{"type": "GooglePlayReviewManager",
    "OnReviewShown": [{"target": "Shown", "call": "GameObject.SetActive", "arg": true}]}]},
  {"name": "Update", "components": [{"type": "InAppUpdate",
    "OnUpdateStarted": [{"target": "Paused", "call": "GameObject.SetActive", "arg": true}],
    "OnUpdateEnded": [{"target": "Paused", "call": "GameObject.SetActive", "arg": false}]}]},
  {"name": "Shown", "active": false},
  {"name": "Paused", "active": false}
]})";

class StoreServicesTest : public testing::Test {
 protected:
  StoreServicesTest() : game(std::map<std::string, std::string>{{"Services", kScene}}) {}
  // Has to return void, because a fatal gtest assertion leaves the function with a bare return.
  void boot() {
    ASSERT_TRUE(game->loadSceneNow("Services"));
    game.frame();
  }
  // These two look their component up in the scene, so they can be used only after boot().
  GooglePlayReviewManager& review() { return game.at<GooglePlayReviewManager>("Review"); }
  InAppUpdate& update() { return game.at<InAppUpdate>("Update"); }
  platform::StoreReviewService& store() { return game->system<platform::StoreReviewService>(); }
  platform::AppUpdateService& updates() { return game->system<platform::AppUpdateService>(); }

  testsupport::GameEngine game;
};

// One row of store answers and what must follow from them; request and result go into the settings
// as they are.
struct ReviewCase {
  const char* request;
  const char* result;
  bool launched;  // the first store flow starts
  int shown;      // review cards the store showed
  const char* line;
};

class StoreReviewFlow : public StoreServicesTest, public testing::WithParamInterface<ReviewCase> {};

// With request "ok" and result "error", the flow launches and returns true, yet no card is shown,
// so the Shown marker stays off. A second launch is refused in every row, and the store has still
// been asked once.
TEST_P(StoreReviewFlow, RunsAtMostOncePerRunWhateverTheStoreSays) {
  const ReviewCase& c = GetParam();
  game.set("review.request", c.request);
  game.set("review.result", c.result);
  boot();
  review().loadData();
  // Gives the store's answer time to arrive: a launch without a preloaded request is refused.
  game.frames(2);
  EXPECT_EQ(review().ShowRateUsDialog(), c.launched);
  game.frames(2);
  EXPECT_EQ(store().shown(), c.shown);
  EXPECT_EQ(game.shown("Shown"), c.shown == 1);
  EXPECT_TRUE(logged(c.line)) << c.line;
  // The request is spent whether the flow worked or not.
  EXPECT_FALSE(review().ShowRateUsDialog());
  // Time for a second flow to show its card, had one started.
  game.frames(2);
  EXPECT_EQ(store().shown(), c.shown);
  EXPECT_EQ(store().requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, StoreReviewFlow,
    testing::Values(ReviewCase{"ok", "ok", true, 1, "inAppReviewDialog Showing"},
                    ReviewCase{"ok", "error", true, 0,
                               "inAppReviewDialog Error While Showing..: InternalError"},
                    ReviewCase{"error", "ok", false, 0,
                               "inAppReviewDialog Error While Loading.: PlayStoreNotFound"}));

TEST_F(StoreServicesTest, ASwitchedOffReviewAsksTheStoreNothing) {
  boot();
  review().EnableInAppReview = false;
  review().loadData();
  game.frames(2);
  EXPECT_FALSE(review().ShowRateUsDialog());
  EXPECT_EQ(store().requests(), 0);
  EXPECT_TRUE(logged("Cannot Show inApp Review its Disabled."));
}

TEST_F(StoreServicesTest, AFlowLaunchedWithoutAPreloadedRequestIsRefused) {
  boot();
  EXPECT_FALSE(review().ShowRateUsDialog());
  EXPECT_TRUE(logged("Review Manager is Null or _playReviewInfo is Null"));
  EXPECT_EQ(store().shown(), 0);
}

// started is a count compared with the service's own, and it also serves as a yes or no inside the
// test.
struct UpdateCase {
  const char* check;
  const char* available;
  const char* download;
  int started;
  bool installed;
  const char* line;
};

class UpdateFlow : public StoreServicesTest, public testing::WithParamInterface<UpdateCase> {};

// The download is set to last one second. Ten frames in it must still be running, with Paused on
// and nothing finished; 1.5 s later it is over. Paused is then off in every row: it was never left
// on without an offer, and OnUpdateEnded clears it after a failed download just as after an
// installed one.
TEST_P(UpdateFlow, StartsOnlyWhenOfferedAndCompletesOnlyOnceDownloaded) {
  const UpdateCase& c = GetParam();
  game.set("update.check", c.check);
  game.set("update.available", c.available);
  game.set("update.download", c.download);
  game.set("update.seconds", "1");
  boot();
  update().startCheckingForAnUpdate();
  game.frames(10);
  if (c.started) {
    EXPECT_TRUE(game.shown("Paused"));  // app-open ads held while it downloads
    EXPECT_FALSE(logged("App Update Finished."));
  }
  game.playReal(1.5);
  EXPECT_EQ(updates().started(), c.started);
  EXPECT_EQ(updates().installed(), c.installed);
  EXPECT_FALSE(game.shown("Paused"));
  EXPECT_TRUE(logged(c.line)) << c.line;
  // This is the error the service gives when asked to complete with nothing downloaded, so finding
  // it would mean completion was asked for too early.
  EXPECT_FALSE(logged("Update Failed with Error: ErrorDownloadNotPresent"));
  // Once per run.
  update().startCheckingForAnUpdate();
  game.frames(3);
  EXPECT_EQ(updates().checks(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, UpdateFlow,
    testing::Values(UpdateCase{"ok", "false", "ok", 0, false, "App Update: none available."},
                    UpdateCase{"ok", "true", "ok", 1, true, "App update: installed"},
                    UpdateCase{"ok", "true", "fail", 1, false,
                               "App Update Failed with Error: ErrorDownloadFailed"},
                    UpdateCase{"error", "true", "ok", 0, false,
                               "App Update Check Failed with Error: ErrorApiNotAvailable"}));

// One second into a two-second download gives 0.5. The tolerance of 0.05 is 0.1 s of download,
// which leaves room for the three frames already run. Another 1.1 s passes the end, and the value
// must then be exactly 1.
TEST_F(StoreServicesTest, TheDownloadReportsItsProgress) {
  game.set("update.available", "true");
  game.set("update.seconds", "2");
  boot();
  update().startCheckingForAnUpdate();
  game.frames(3);
  game.playReal(1.0);
  EXPECT_NEAR(update().downloadProgress(), 0.5, 0.05);
  game.playReal(1.1);
  EXPECT_FLOAT_EQ(update().downloadProgress(), 1.0f);
}

// The stand-in itself refuses what the real service refuses.
TEST_F(StoreServicesTest, TheUpdateServiceRefusesWhatItCannotDo) {
  boot();
  auto& service = updates();
  bool answered = false;
  std::string error;
  // An empty optional means success and also leaves error empty, so answered is what tells a
  // success from a callback that never came.
  service.completeUpdate([&](std::optional<platform::AppUpdateError> e) {
    answered = true;
    error = e ? e->name : "";
  });
  game.frames(2);
  EXPECT_TRUE(answered);
  EXPECT_EQ(error, "ErrorDownloadNotPresent");
  // The caller's info claims an update while the store offers none: the refusal must come from the
  // store's state, not from what is passed in.
  platform::AppUpdateInfo offered;
  offered.availability = platform::UpdateAvailability::UpdateAvailable;
  auto request = service.startUpdate(offered, {});  // the store has none on offer
  EXPECT_TRUE(request->failed());
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->name, "ErrorUpdateUnavailable");
  EXPECT_EQ(service.started(), 0);
}

TEST_F(StoreServicesTest, AReviewTicketLaunchesOnce) {
  boot();
  std::optional<platform::PlayReviewInfo> ticket;
  store().requestReviewFlow([&](std::optional<platform::ReviewError>,
                                std::optional<platform::PlayReviewInfo> info) { ticket = info; });
  game.frames(2);
  ASSERT_TRUE(ticket);
  std::vector<std::string> outcomes;
  // Both launches are made before a frame runs, so the ticket must count as used from the first
  // launch on, and the outcomes arrive in launch order.
  for (int i = 0; i < 2; ++i)
    store().launchReviewFlow(*ticket, [&](std::optional<platform::ReviewError> e) {
      outcomes.push_back(e ? e->name : "ok");
    });
  game.frames(2);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "InvalidRequest"}));
  EXPECT_EQ(store().shown(), 1);
}

}  // namespace
}  // namespace services
