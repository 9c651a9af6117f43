// The callback thread the stand-ins answer on, and the consent, messaging and device stand-ins.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../support/game_engine.h"
#include "platform/callback_thread.h"
#include "platform/consent.h"
#include "platform/device.h"
#include "platform/messaging.h"

namespace platform {
namespace {

TEST(CallbackThread, RunsDueCallbacksInOrderOnItsOwnThreadAtThePump) {
  CallbackThread thread;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  // The number is captured by value because the parameter is gone when the callback runs. The
  // vectors are shared by reference without a lock, which works here only because the pump waits
  // for the worker before the test reads them.
  auto record = [&](int n) {
    return [&, n] {
      order.push_back(n);
      threads.push_back(std::this_thread::get_id());
    };
  };
  // Posted as 1, 3, 2 but expected as 1, 2, 3: the earlier due time goes first, and equal times
  // keep the order of posting.
  thread.post(1.0, record(1));
  thread.post(2.0, record(3));
  thread.post(1.0, record(2));
  thread.pump(0.5, CallbackThread::Mode::Worker);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(thread.pending(), 3u);
  thread.pump(1.0, CallbackThread::Mode::Worker);
  // The pump waited: what was due has run by the time it returns.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  thread.pump(5.0, CallbackThread::Mode::Main);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_EQ(threads[0], thread.workerId());
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_EQ(threads[2], std::this_thread::get_id());
  EXPECT_EQ(thread.pending(), 0u);
}

TEST(CallbackThread, WithoutWaitingTheWorkerRunsAlongsideAndStopsCleanly) {
  // Declared outside the block so that it outlives the thread whose callbacks refer to it; atomic
  // because the worker counts while the test thread runs on.
  std::atomic<int> ran{0};
  {
    CallbackThread thread;
    thread.waitForCallbacks = false;
    for (int i = 0; i < 100; ++i) thread.post(0, [&] { ++ran; });
    thread.pump(0, CallbackThread::Mode::Worker);
    while (thread.pending() > 0) std::this_thread::yield();
    // Holds only if pending() counts a callback until it has finished, not just until the worker
    // has taken it.
    EXPECT_EQ(ran.load(), 100);
    // Had this run after all, the counter would no longer be 100 once the block has ended.
    thread.post(0, [&] { ran = -1000; });  // never handed over: dropped at the end
  }
  EXPECT_EQ(ran.load(), 100);
}

TEST(ConsentService, AnswersAsItsSettingsSay) {
  // The second case has a form set to ok that fails all the same, because the update before it
  // failed. Whether ads are allowed follows its own setting and stays true through both kinds of
  // failure.
  struct Case {
    const char* update;
    const char* form;
    const char* canRequestAds;
    bool updateFails, formFails, adsAllowed;
  };
  const Case cases[] = {
      {"ok", "ok", "true", false, false, true},
      {"error", "ok", "true", true, true, true},
      {"ok", "error", "true", false, true, true},
      {"ok", "ok", "false", false, false, false},
  };
  for (const auto& c : cases) {
    testsupport::GameEngine game;
    game.set("consent.update", c.update);
    game.set("consent.form", c.form);
    game.set("consent.canRequestAds", c.canRequestAds);
    auto& consent = game->system<ConsentService>();
    // The outer optional tells whether the callback came at all, the inner one whether it carried
    // an error. With a single optional, a callback that never came would look like success.
    std::optional<std::optional<FormError>> updated, form;
    consent.update({true}, [&](std::optional<FormError> e) { updated = e; });
    game.frame();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->has_value(), c.updateFails) << c.update;
    consent.loadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { form = e; });
    game.frame();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->has_value(), c.formFails) << c.update << " " << c.form;
    if (*form) {
      EXPECT_FALSE((*form)->message.empty());
    }
    EXPECT_EQ(consent.canRequestAds(), c.adsAllowed);
    ASSERT_TRUE(consent.lastRequest());
    EXPECT_TRUE(consent.lastRequest()->tagForUnderAgeOfConsent);
  }
}

TEST(MessagingService, GivesEveryListenerTheTokenAndEachNewOne) {
  testsupport::GameEngine game;
  auto& messaging = game->system<MessagingService>();
  std::vector<std::string> first, second;
  messaging.onTokenReceived([&](const std::string& t) { first.push_back(t); });
  game.frame();
  ASSERT_EQ(first.size(), 1u);
  // Registered after the first token went out and just before a refresh, with no frame between.
  // The new listener still ends up with two calls, one for registering and one for the refresh,
  // while the first listener gets only the refresh.
  const int id = messaging.onTokenReceived([&](const std::string& t) { second.push_back(t); });
  messaging.refreshToken();
  game.frame();
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 2u);
  EXPECT_NE(first[0], first[1]);
  EXPECT_EQ(first[1], messaging.token());
  messaging.removeTokenListener(id);
  messaging.refreshToken();
  game.frame();
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(second.size(), 2u);
}

TEST(Device, ReportsItsSettingsOpensOnlyWebAddressesAndQuits) {
  testsupport::GameEngine game;
  auto& device = game->system<Device>();
  EXPECT_EQ(device.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(device.orientation(), ScreenOrientation::LandscapeLeft);
  // Changed while the device is already in use: its next answers follow the settings without a
  // restart.
  game.set("network", "offline");
  game.set("device.orientation", "portrait");
  EXPECT_EQ(device.internetReachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(device.orientation(), ScreenOrientation::Portrait);

  EXPECT_TRUE(device.openURL("https://pawprint.games/privacy-policy"));
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "intent://x", "https://a b", ""})
    EXPECT_FALSE(device.openURL(refused)) << refused;
  // Refused addresses leave no trace in the list of opened ones.
  EXPECT_EQ(device.openedUrls(), std::vector<std::string>{"https://pawprint.games/privacy-policy"});

  device.setSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(device.sleepTimeout(), SleepTimeout::NeverSleep);
  EXPECT_FALSE(game->quitRequested());
  device.quit();
  EXPECT_TRUE(game->quitRequested());

  auto& qualityControl = game->system<QualityControl>();
  // Starting before create() has no effect, so the order is create, then start.
  qualityControl.start();
  EXPECT_FALSE(qualityControl.started());
  qualityControl.create();
  qualityControl.start();
  EXPECT_TRUE(qualityControl.started());
}

}  // namespace
}  // namespace platform
