// State owned by an engine: which engine is current while several live, the per-engine slots,
// scene singletons, and the listener list every notification uses.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/listener_list.h"
#include "engine/singleton.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

// Notes which engine is current when its engine runs it.
class CurrentProbe : public Component {
 public:
  // Must be set right after the component is added, since both callbacks use it unchecked. The
  // vector belongs to the test and has to outlive the engine, whose teardown still writes to it.
  std::vector<Engine*>* seen = nullptr;
  void onFrame() override { seen->push_back(Engine::current()); }
  void onDestroyed() override { seen->push_back(Engine::current()); }
};

// The name becomes part of the test's name, so it may hold only letters and digits. The order
// should list each engine index once, or the final check for no current engine fails.
struct DestroyOrder {
  const char* name;
  std::vector<int> order;  // engines 0, 1, 2 are built in turn, then destroyed in this order
};

class CurrentEngine : public ::testing::TestWithParam<DestroyOrder> {};

TEST_P(CurrentEngine, IsTheNewestLiveOneWhateverTheDestroyOrder) {
  std::vector<std::unique_ptr<TestEngine>> engines;
  for (int i = 0; i < 3; ++i) {
    // A new engine becomes current as soon as it is built.
    engines.push_back(std::make_unique<TestEngine>());
    EXPECT_EQ(Engine::current(), engines.back()->engine.get());
  }
  for (int gone : GetParam().order) {
    // Resetting the pointer leaves an empty place in the vector, so the indices of the others stay
    // valid.
    engines[static_cast<size_t>(gone)].reset();
    Engine* newest = nullptr;
    // The engines stand in build order, so the last one still there is the newest. For the order
    // 0, 2, 1 the expected current engine is 2, then 1, then none.
    for (auto& e : engines)
      if (e) newest = e->engine.get();
    EXPECT_EQ(Engine::current(), newest) << "after destroying engine " << gone;
  }
  EXPECT_EQ(Engine::current(), nullptr);
  // Having had no engine at all must not keep a later one from becoming current.
  TestEngine again;
  EXPECT_EQ(Engine::current(), again.engine.get());
}

INSTANTIATE_TEST_SUITE_P(Engine, CurrentEngine,
                         ::testing::Values(DestroyOrder{"OldestFirst", {0, 1, 2}},
                                           DestroyOrder{"NewestFirst", {2, 1, 0}},
                                           DestroyOrder{"MiddleFirst", {1, 0, 2}},
                                           DestroyOrder{"OldestThenNewest", {0, 2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentEngine, IsTheEngineRunningAFrameOrItsTeardown) {
  // Declared before the engines, so it is still there when the probe writes during teardown.
  std::vector<Engine*> seen;
  auto older = std::make_unique<TestEngine>();
  (*older)->createObject("Probe")->addComponent<CurrentProbe>()->seen = &seen;
  // From here the newer engine is current, so the older one has to make itself current for its own
  // frame and give the place back afterwards.
  TestEngine newer;
  older->frame();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], older->engine.get()) << "the older engine's frame runs as current";
  EXPECT_EQ(Engine::current(), newer.engine.get()) << "and the newest is current again after";
  // Kept only to compare addresses after the engine is gone; it must not be dereferenced then.
  Engine* olderEngine = older->engine.get();
  older.reset();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], olderEngine) << "its objects' teardown runs as current too";
  EXPECT_EQ(Engine::current(), newer.engine.get());
}

struct Counter {
  int value = 0;
};

// Says when its slot goes, and what the engine's other slot held then.
struct Witness {
  std::optional<int>* lastSeen = nullptr;
  Counter* older = nullptr;
  // Reading the other slot here is valid only while that slot outlives this one. With either
  // pointer unset, nothing is recorded.
  ~Witness() {
    if (lastSeen && older) *lastSeen = older->value;
  }
};

// Reads its engine's slot while its object is torn down.
class SlotReader : public Component {
 public:
  int* read = nullptr;
  // Works only if the engine frees its slots after its objects. The pointer must be set before
  // teardown.
  void onDestroyed() override { *read = engine().slot<Counter>().value; }
};

TEST(EngineSlots, EachEngineKeepsItsOwnAndFreesThemAfterItsObjects) {
  std::optional<int> seenByWitness;
  int readOnTeardown = -1;
  {
    // Locals are destroyed in reverse, so b goes first and a after it. Until then b, built last,
    // is the current engine.
    TestEngine a;
    TestEngine b;
    a->slot<Counter>().value = 3;
    EXPECT_EQ(b->slot<Counter>().value, 0) << "a fresh engine has fresh state";
    EXPECT_EQ(&a->slot<Counter>(), &a->slot<Counter>()) << "made once";
    EXPECT_EQ(currentSlot<Counter>().value, 0) << "the current one is b";
    // This slot is made after the Counter slot used above. That order matters, because slots go
    // newest first and the witness reads the counter as it goes.
    Witness& witness = a->slot<Witness>();
    witness.lastSeen = &seenByWitness;
    witness.older = &a->slot<Counter>();
    a->createObject("Reader")->addComponent<SlotReader>()->read = &readOnTeardown;
  }
  // The value starts at -1 and the witness's optional starts empty, so a callback that never ran
  // would show up as a failure.
  EXPECT_EQ(readOnTeardown, 3) << "objects still reach their slots while torn down";
  EXPECT_EQ(seenByWitness, 3) << "slots go newest first, so older ones are still there";
  EXPECT_THROW(currentSlot<Counter>(), std::logic_error) << "no engine, no game state";
}

class Solo : public Component {};

TEST(SceneSingleton, FindSkipsOneOnItsWayOutAndClaimGivesWayToALiveOne) {
  TestEngine t;
  Solo* first = t->createObject("First")->addComponent<Solo>();
  Solo* second = t->createObject("Second")->addComponent<Solo>();
  EXPECT_TRUE(Singleton<Solo>::claim(*first));
  EXPECT_FALSE(Singleton<Solo>::claim(*second)) << "the first one is alive";
  EXPECT_EQ(Singleton<Solo>::find(), first);
  // Destruction is only queued here: the object exists until the next frame, yet find() already
  // passes it over.
  t->destroy(&first->gameObject());
  EXPECT_EQ(Singleton<Solo>::find(), second) << "the registered one is queued for destruction";
  EXPECT_EQ(Singleton<Solo>::get(), second) << "and the found one is registered";
  t.frame();
  Singleton<Solo>::clear(*second);
  // The second object is still alive, so this shows that get() returns only what is registered and
  // does not search the scene as find() does.
  EXPECT_EQ(Singleton<Solo>::get(), nullptr);
  // The new engine is now current and has no Solo, though the first engine still holds a live one.
  TestEngine other;
  EXPECT_EQ(Singleton<Solo>::find(), nullptr) << "another engine has none of its own";
}

// ---------------------------------------------------------------- listener list

using Calls = std::vector<std::string>;

TEST(ListenerList, CallsInOrderAndRemovesById) {
  ListenerList<void(int)> list;
  Calls calls;
  const int a = list.add([&](int n) { calls.push_back("a" + std::to_string(n)); });
  const int b = list.add([&](int n) { calls.push_back("b" + std::to_string(n)); });
  EXPECT_EQ(a, 1) << "ids start at 1, so 0 means none";
  EXPECT_NE(a, b);
  list.call(1);
  list.remove(a);
  list.remove(a);  // twice is harmless
  // Since 0 stands for no listener, removing it must leave the list as it is.
  list.remove(0);
  list.call(2);
  EXPECT_EQ(calls, (Calls{"a1", "b1", "b2"}));
  EXPECT_EQ(list.size(), 1u);
}

TEST(ListenerList, ChangesDuringACallTakeEffectSafely) {
  struct Case {
    const char* what;
    // Given the list, the journal and the ids of "first" and "last", the middle listener acts.
    std::function<void(ListenerList<void()>&, Calls&, int first, int last)> middle;
    Calls expected;  // two calls of the list
  };
  const Case cases[] = {
      {"removes a later listener: skipped at once",
       [](auto& list, Calls&, int, int last) { list.remove(last); },
       {"first", "middle", "first", "middle"}},
      {"removes an earlier listener: gone from the next call",
       [](auto& list, Calls&, int first, int) { list.remove(first); },
       {"first", "middle", "last", "middle", "last"}},
      {"adds a listener: called from the next call on",
       [](auto& list, Calls& calls, int, int) {
         // The list has 3 listeners in the first call, so one is added; in the second it has 4,
         // which keeps it to a single addition.
         if (list.size() == 3) list.add([&calls] { calls.push_back("added"); });
       },
       {"first", "middle", "last", "first", "middle", "last", "added"}},
      {"clears the list: the rest is skipped",
       [](auto& list, Calls&, int, int) { list.clear(); },
       {"first", "middle"}},
  };
  for (const Case& c : cases) {
    ListenerList<void()> list;
    Calls calls;
    // The middle listener captures this by reference, because the last listener's id is not known
    // until after the middle one has been added. It is set before the first call.
    int last = 0;
    const int first = list.add([&] { calls.push_back("first"); });
    list.add([&] {
      calls.push_back("middle");
      c.middle(list, calls, first, last);
    });
    last = list.add([&] { calls.push_back("last"); });
    // The first call shows what a change does while the listeners are being run, the second what
    // it leaves behind. After a clear the second call adds nothing to the journal.
    list.call();
    list.call();
    EXPECT_EQ(calls, c.expected) << c.what;
  }
}

TEST(ListenerList, AListenerMayFreeTheListItRunsFrom) {
  auto list = std::make_unique<ListenerList<void()>>();
  Calls calls;
  // The listener frees the list that is calling it, so call() may not touch the list's members
  // once it returns. The listener itself uses none of its captures after the reset.
  list->add([&] {
    calls.push_back("frees");
    list.reset();
  });
  list->add([&] { calls.push_back("after"); });
  list->call();
  EXPECT_EQ(calls, Calls{"frees"}) << "the rest of the call is skipped once the list is gone";
}

TEST(ListenerList, ASnapshotSkipsListenersRemovedBeforeItIsCalled) {
  ListenerList<bool()> list;
  const int refuses = list.add([] { return false; });
  list.add([] { return true; });
  // The snapshot covers the two listeners present now. The one removed afterwards is skipped and
  // the one added afterwards is not part of it, so only the listener returning true is asked.
  const auto snapshot = list.snapshot();
  list.remove(refuses);
  list.add([] { return false; });
  int asked = 0;
  bool all = true;
  snapshot.forEach([&](const auto& listener) {
    ++asked;
    // The listener stands before the && so that it is still called after an earlier one has
    // refused.
    all = listener() && all;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(all);
}

TEST(ListenerList, ACopyIsIndependent) {
  ListenerList<void()> list;
  int calls = 0;
  const int id = list.add([&] { ++calls; });
  ListenerList<void()> copy = list;
  // Only the copy loses the listener: the original's call counts 1 and the copy's call adds
  // nothing.
  copy.remove(id);
  list.call();
  copy.call();
  EXPECT_EQ(calls, 1);
  // The copy is empty by now, but its id counter came along: id 1 is used up, so the next is 2.
  EXPECT_EQ(copy.add([] {}), id + 1) << "a copy goes on with the same ids";
}

}  // namespace
}  // namespace engine::testing
