// Which routines wake in a frame and in what order, whatever they wait on, and handles and timers
// of routines that are gone.
#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace engine::testing {
namespace {

struct Host : Component {
  std::vector<std::string> log;
  bool flag = false;
  Routine Timed(std::string name, double seconds) {
    co_await wait(seconds);
    log.push_back(name);
  }
  Routine Flag(std::string name) {
    co_await waitUntil([this] { return flag; });
    log.push_back(name);
  }
  Routine Frames(std::string name, int frames) {
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    log.push_back(name);
  }
  Routine RaisesFlag(double seconds) {
    co_await wait(seconds);
    log.push_back("raise");
    flag = true;
  }
  Routine Forever() {
    for (;;) co_await nextFrame();
  }
};

struct RoutineOrder : ::testing::Test {
  TestEngine t;
  Host* host = nullptr;
  void SetUp() override {
    host = t->createObject("Host")->addComponent<Host>();
    t.frame(0.25);
  }
};

// A timer, a condition and a frame count all due in one tick run in the order they started,
// not by which queue they sat in nor by when their timers end.
TEST_F(RoutineOrder, WakeUpsOfOneFrameRunInStartOrder) {
  host->startRoutine(host->Flag("flag"));
  host->startRoutine(host->Timed("long timer", 1.0));  // ends at 1.25
  host->startRoutine(host->Frames("frames", 4));
  t.frame(0.25);
  host->startRoutine(host->Timed("short timer", 0.7));  // ends at 1.2
  t.frame(1.0 / 3);
  t.frame(1.0 / 3);
  EXPECT_TRUE(host->log.empty());
  host->flag = true;
  t.frame(0.1);
  EXPECT_EQ(host->log, (std::vector<std::string>{"flag", "long timer", "frames", "short timer"}));
}

TEST_F(RoutineOrder, AConditionMetByAnEarlierRoutineWakesInTheSameFrame) {
  host->startRoutine(host->RaisesFlag(0.5));
  host->startRoutine(host->Flag("flag"));
  t.frame(0.3);
  t.frame(0.3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"raise", "flag"}));
}

TEST_F(RoutineOrder, ARoutineStoppedByAnEarlierOneOfTheSameFrameDoesNotRun) {
  struct Stopper : Component {
    RoutineHandle victim;
    Routine StopAfter(double seconds) {
      co_await wait(seconds);
      stopRoutine(victim);
    }
  };
  auto* stopper = host->gameObject().addComponent<Stopper>();
  t.frame();
  stopper->startRoutine(stopper->StopAfter(0.5));
  stopper->victim = host->startRoutine(host->Timed("victim", 0.5));
  t.frame(0.3);
  t.frame(0.3);
  EXPECT_TRUE(host->log.empty());
  EXPECT_FALSE(host->isRoutineRunning(stopper->victim));
}

TEST_F(RoutineOrder, AnOldHandleLeavesTheRoutineThatReusesItsPlaceAlone) {
  RoutineHandle old = host->startRoutine(host->Forever());
  RoutineHandle copy = old;
  host->stopRoutine(old);
  RoutineHandle fresh = host->startRoutine(host->Forever());
  EXPECT_NE(copy, fresh);
  EXPECT_FALSE(host->isRoutineRunning(copy));
  host->stopRoutine(copy);
  EXPECT_TRUE(host->isRoutineRunning(fresh));
  EXPECT_EQ(t->routines().count(), 1u);
}

// Most sleepers stopped: the rest still wake on time, once.
TEST_F(RoutineOrder, SleepersLeftAfterMostAreStoppedWakeOnTime) {
  std::vector<RoutineHandle> handles;
  for (int i = 0; i < 1000; ++i)
    handles.push_back(host->startRoutine(host->Timed(std::to_string(i), 1.0 + (i % 10) * 0.1)));
  for (int i = 0; i < 1000; ++i)
    if (i % 10 != 3) host->stopRoutine(handles[i]);
  EXPECT_EQ(t->routines().count(), 100u);
  for (int i = 0; i < 100; ++i) host->startRoutine(host->Timed("13", 0.5));
  t.frame(0.3);
  t.frame(0.3);
  EXPECT_EQ(host->log.size(), 100u);
  host->log.clear();
  t.frame(0.3);
  EXPECT_TRUE(host->log.empty()) << "1.55 s not reached yet";
  t.frame(0.3);
  t.frame(0.3);
  EXPECT_EQ(host->log.size(), 100u);
  for (const auto& name : host->log) EXPECT_EQ(std::stoi(name) % 10, 3);
  EXPECT_EQ(t->routines().count(), 0u);
}

}  // namespace
}  // namespace engine::testing
