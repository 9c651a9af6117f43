// Timed routines: waits in game and real time, nesting, ownership and stopping.
#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace engine::testing {
namespace {

struct Host : Component {
  std::vector<std::string> steps;
  bool flag = false;
  // Each step is logged once the wait before it is over, so the last entry tells which wait the
  // routine is now held by.
  Routine Waits() {
    steps.push_back("start");
    co_await wait(1.0);
    steps.push_back("after 1 game s");
    co_await waitReal(0.5);
    steps.push_back("after 0.5 real s");
    co_await nextFrame();
    steps.push_back("next frame");
    co_await waitUntil([this] { return flag; });
    steps.push_back("flag");
    co_await Child();
    steps.push_back("after child");
  }
  Routine Child() {
    steps.push_back("child start");
    co_await wait(0.25);
    steps.push_back("child end");
  }
  // The loop has no end of its own, so the routine runs until something stops it. The tick comes
  // after the wait: starting it logs nothing, and each later frame adds one entry per running
  // copy.
  Routine Forever() {
    for (;;) {
      co_await nextFrame();
      steps.push_back("tick");
    }
  }
};

struct RoutineTest : ::testing::Test {
  TestEngine t;
  Host* host = nullptr;
  void SetUp() override {
    host = t->createObject("Host")->addComponent<Host>();
    t.frame();
  }
  // Counts in frames of 1/60 s. The added 0.5 rounds to the nearest count, so 0.55 s gives 33
  // frames even if the product falls just below 33.
  void advance(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) t.frame();
  }
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenFollowsItsWaits) {
  host->startRoutine(host->Waits());
  EXPECT_EQ(host->steps, (std::vector<std::string>{"start"}));
  advance(0.9);
  EXPECT_EQ(host->steps.size(), 1u);
  // 54 + 12 = 66 frames pass the 60 that the game wait needs, but leave the 30 frames of the real
  // wait unfinished.
  advance(0.2);
  EXPECT_EQ(host->steps.back(), "after 1 game s");
  advance(0.55);
  EXPECT_EQ(host->steps.back(), "next frame");
  t.frames(3);
  EXPECT_EQ(host->steps.back(), "next frame");
  host->flag = true;
  // One frame logs both "flag" and "child start", because an awaited child runs to its own first
  // wait in the same frame.
  t.frame();
  EXPECT_EQ(host->steps.back(), "child start");
  advance(0.3);
  EXPECT_EQ(host->steps,
            (std::vector<std::string>{"start", "after 1 game s", "after 0.5 real s", "next frame",
                                      "flag", "child start", "child end", "after child"}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
  host->startRoutine(host->Waits());
  t->time().timeScale = 0;
  advance(5);
  EXPECT_EQ(host->steps.size(), 1u);
  t->time().timeScale = 1;
  advance(1.05);
  EXPECT_EQ(host->steps.back(), "after 1 game s");
  t->time().timeScale = 0;
  advance(0.55);  // real wait goes on while paused
  EXPECT_EQ(host->steps.back(), "next frame");
}

TEST_F(RoutineTest, StoppedByDeactivationDestroyAndHandles) {
  auto handle = host->startRoutine(host->Forever());
  t.frames(2);
  EXPECT_EQ(host->steps.size(), 2u);
  host->stopRoutine(handle);
  EXPECT_FALSE(handle);
  t.frames(2);
  EXPECT_EQ(host->steps.size(), 2u);

  host->startRoutine(host->Forever());
  host->startRoutine(host->Forever());
  t.frame();
  EXPECT_EQ(host->steps.size(), 4u);
  // Switching the object on again does not bring the two routines back, so the count stays at 2 +
  // 2 ticks.
  host->gameObject().setActive(false);
  host->gameObject().setActive(true);
  t.frames(2);
  EXPECT_EQ(host->steps.size(), 4u) << "deactivation stops every routine of the object";

  host->startRoutine(host->Forever());
  host->stopAllRoutines();
  t.frame();
  EXPECT_EQ(host->steps.size(), 4u);

  host->startRoutine(host->Forever());
  // A count of one also shows that the routines stopped above left no entries behind.
  EXPECT_EQ(t->routines().count(), 1u);
  t->destroy(&host->gameObject());
  t.frame();
  EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, InactiveComponentStartsNothing) {
  host->gameObject().setActive(false);
  EXPECT_FALSE(host->startRoutine(host->Forever()));
  EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsInGameAndRealTime) {
  int game = 0, real = 0;
  host->invoke(1.0, [&] { ++game; });
  host->invoke(
      1.0, [&] { ++real; }, TimeKind::Real);
  // At half speed the first 66 frames are 1.1 real s but 0.55 game s; 60 more bring game time to
  // 1.05 s, past the delay.
  t->time().timeScale = 0.5f;
  advance(1.1);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  advance(1.0);
  EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndOthers) {
  struct Stopper : Component {
    int ran = 0;
    // The body starts inside startRoutine, so the stop arrives while the routine is still
    // executing. It runs on to its next wait and is not resumed from there.
    Routine SelfStop() {
      ++ran;
      stopAllRoutines();
      co_await nextFrame();
      ++ran;  // never reached
    }
  };
  auto* stopper = host->gameObject().addComponent<Stopper>();
  t.frame();
  stopper->startRoutine(stopper->SelfStop());
  t.frames(3);
  EXPECT_EQ(stopper->ran, 1);
}

}  // namespace
}  // namespace engine::testing
