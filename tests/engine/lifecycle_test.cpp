// The order of component callbacks that game code relies on.
#include <gtest/gtest.h>

#include <functional>

#include "engine_test_support.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

// One row of the table below: setUp's callbacks are thrown away, act's are compared with
// `expected` as a whole, so a missing, extra or misplaced callback fails the case. Entries read
// "label.event"; those with "--" are markers that a case pushes itself.
struct LifecycleCase {
  const char* name;
  std::function<void(TestEngine&)> setUp;  // brings the scene to the state under test
  std::function<void(TestEngine&)> act;
  Journal expected;
};

// Runs one frame after the load, so the first-frame callbacks are already over when a case begins.
// As the expected lists show, c goes active and inactive with A, Off is an inactive child of A,
// and B stands apart.
void loadTwo(TestEngine& t) {
  ASSERT_TRUE(t->loadSceneNow("Two"));
  t.frame();
}

// The path must exist. ASSERT cannot be used in a function that returns a value, so EXPECT names
// the path that was not found.
GameObject& at(TestEngine& t, const char* path) {
  GameObject* object = t->findByPath(path);
  EXPECT_NE(object, nullptr) << path;
  return *object;
}

// An object with a Recorder labelled `label`, its first callbacks left out of the journal.
GameObject* made(TestEngine& t, const std::string& label) {
  GameObject* object = t->createObject(label);
  object->addComponent<Recorder>()->label = label;
  // Callbacks run by addComponent come before the label is set. This empties the whole journal, so
  // call it before the part a case wants recorded.
  journal().clear();
  return object;
}

// Runs what a case gives it in its first frame or as it is destroyed.
struct Hook : Component {
  std::function<void()> first, gone;
  void onFirstFrame() override {
    if (first) first();
  }
  void onDestroyed() override {
    if (gone) gone();
  }
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

// The journal is shared by all tests and read before the engine goes out of scope, so callbacks
// from its teardown are not part of the comparison.
TEST_P(LifecycleOrder, CallbacksComeInOrder) {
  const auto& c = GetParam();
  TestEngine t;
  c.setUp(t);
  journal().clear();
  c.act(t);
  EXPECT_EQ(journal(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"Load",
                      [](TestEngine&) {},
                      [](TestEngine& t) {
                        ASSERT_TRUE(t->loadSceneNow("Two"));
                        // Splits the list: created and active come during the load itself, one
                        // object after another, while first waits for the frame.
                        journal().push_back("--frame");
                        t.frame();
                      },
                      {"a.created", "a.active", "c.created", "c.active", "b.created", "b.active",
                       "--frame", "a.first", "c.first", "b.first"}},
        LifecycleCase{"Deactivate",
                      loadTwo,
                      [](TestEngine& t) { at(t, "A").setActive(false); },
                      {"a.inactive", "c.inactive"}},
        LifecycleCase{"Reactivate",
                      [](TestEngine& t) {
                        loadTwo(t);
                        at(t, "A").setActive(false);
                      },
                      [](TestEngine& t) {
                        // Neither created nor first comes again: a component gets them once,
                        // however often its object is switched off and on.
                        at(t, "A").setActive(true);
                        t.frame();
                      },
                      {"a.active", "c.active"}},
        LifecycleCase{"FirstActivationOfAnInactiveObject",
                      loadTwo,
                      [](TestEngine& t) {
                        // Off was inactive when the scene loaded, so even its created callback was
                        // held back until now.
                        at(t, "A/Off").setActive(true);
                        journal().push_back("--frame");
                        t.frame();
                      },
                      {"off.created", "off.active", "--frame", "off.first"}},
        LifecycleCase{"DisabledComponentIsCreatedButNotActive",
                      loadTwo,
                      [](TestEngine& t) {
                        auto* r = at(t, "A/Off").getComponent<Recorder>();
                        // Disabled before its object is first activated, so created comes alone.
                        // The frame that follows shows that first is held back too, until the
                        // component is enabled.
                        r->setEnabled(false);
                        at(t, "A/Off").setActive(true);
                        t.frame();
                        journal().push_back("--enable");
                        r->setEnabled(true);
                        t.frame();
                      },
                      {"off.created", "--enable", "off.active", "off.first"}},
        LifecycleCase{
            "DestroyIsDeferredToTheEndOfTheFrame",
            loadTwo,
            [](TestEngine& t) {
              auto* b = at(t, "B").getComponent<Recorder>();
              // Acts in a single frame: with no victim it does nothing, and it forgets the victim
              // after queuing it, so the pointer is not used once the object is gone.
              struct Killer : Component {
                GameObject* victim = nullptr;
                void onFrame() override {
                  if (!victim) return;
                  destroy(victim);
                  // Pushed right after destroy() returns; "queued" ahead of a.inactive shows that
                  // destroy() runs no callbacks itself.
                  journal().push_back(victim->isDestroyQueued() ? "queued" : "gone");
                  victim = nullptr;
                }
              };
              // Sits on B, so it is not destroyed along with its victim.
              auto* killer = b->gameObject().addComponent<Killer>();
              killer->victim = &at(t, "A");
              t.frame();
              journal().push_back(t->findByPath("A") ? "A still there" : "A gone");
            },
            {"queued", "a.inactive", "c.inactive", "a.destroyed", "c.destroyed", "A gone"}},
        LifecycleCase{"SceneChange",
                      loadTwo,
                      [](TestEngine& t) {
                        struct Loader : Component {
                          void onFrame() override {
                            // Only a request: "--requested" comes before the first a.inactive. The
                            // old scene is then taken down completely before o.created, and
                            // o.first is missing because the frame is over by then.
                            engine().loadScene("Other");
                            journal().push_back("--requested");
                          }
                        };
                        at(t, "B").addComponent<Loader>();
                        t.frame();
                      },
                      {"--requested", "a.inactive", "c.inactive", "a.destroyed", "c.destroyed",
                       "b.inactive", "b.destroyed", "o.created", "o.active"}},
        LifecycleCase{
            "TemplateInstanceAtRunTime",
            loadTwo,
            [](TestEngine& t) {
              // The instance is created and active before instantiate() returns; its first
              // callbacks wait for the next frame. On failure the last log line is shown, if there
              // is one.
              ASSERT_NE(t->instantiate("Critter"), nullptr)
                  << (Log::instance().lines().empty() ? "" : Log::instance().lines().back().text);
              journal().push_back("--frame");
              t.frame();
            },
            {"critter.created", "critter.active", "tail.created", "tail.active", "--frame",
             "critter.first", "tail.first"}},
        // Things freed while they wait in the engine's queues drop out of them.
        LifecycleCase{"QueuedForDestructionThenFreedAtOnce",
                      loadTwo,
                      [](TestEngine& t) {
                        GameObject* a = &at(t, "A");
                        t->destroy(a);
                        // Runs the callbacks on the spot, ahead of "--frame". A's place in the
                        // queue must go with it, or the frame would destroy a freed object;
                        // nothing after the marker shows that it did.
                        t->destroyImmediate(a);
                        journal().push_back("--frame");
                        t.frame();
                      },
                      {"a.inactive", "c.inactive", "a.destroyed", "c.destroyed", "--frame"}},
        LifecycleCase{"FreedByAnEarlierOnesOnDestroyed",
                      loadTwo,
                      [](TestEngine& t) {
                        GameObject& a = at(t, "A");
                        // B is queued first, so its callback frees A while A still waits its turn
                        // in the same queue. A's callbacks must come once. The captured references
                        // stay good because the frame runs inside this lambda.
                        at(t, "B").addComponent<Hook>()->gone = [&] { t->destroyImmediate(&a); };
                        t->destroy(&at(t, "B"));
                        t->destroy(&a);
                        t.frame();
                      },
                      {"b.inactive", "b.destroyed", "a.inactive", "c.inactive", "a.destroyed",
                       "c.destroyed"}},
        LifecycleCase{"SceneLoadedFromAnOnDestroyed",
                      loadTwo,
                      [](TestEngine& t) {
                        GameObject* loader = t->createObject("Loader");
                        // Takes Loader out of Two, so the load started from its own callback does
                        // not unload the object being destroyed.
                        t->dontDestroyOnLoad(loader);
                        loader->addComponent<Hook>()->gone = [&] {
                          EXPECT_TRUE(t->loadSceneNow("Other"));
                        };
                        t->destroy(loader);
                        // Queued behind Loader, so Two is unloaded while A is still waiting. A
                        // must go once, with its scene, and not again when its turn comes.
                        t->destroy(&at(t, "A"));
                        t.frame();
                        journal().push_back(t->activeScene()->name);
                      },
                      {"a.inactive", "c.inactive", "a.destroyed", "c.destroyed", "b.inactive",
                       "b.destroyed", "o.created", "o.active", "Other"}},
        LifecycleCase{"WaitingForItsFirstFrameThenFreed",
                      loadTwo,
                      [](TestEngine& t) {
                        // x is active but has not had its first frame; no x.first may follow the
                        // marker.
                        t->destroyImmediate(made(t, "x"));
                        journal().push_back("--frame");
                        t.frame();
                      },
                      {"x.inactive", "x.destroyed", "--frame"}},
        LifecycleCase{"FreedByAnEarlierOnesFirstFrame",
                      loadTwo,
                      [](TestEngine& t) {
                        // X is made before y, so its first frame comes first and frees y while y
                        // waits for its own; y.first must not appear.
                        Hook* x = t->createObject("X")->addComponent<Hook>();
                        GameObject* y = made(t, "y");
                        x->first = [&t, y] { t->destroyImmediate(y); };
                        t.frame();
                      },
                      {"y.inactive", "y.destroyed"}},
        LifecycleCase{"FocusReachesLiveComponents",
                      loadTwo,
                      [](TestEngine& t) {
                        at(t, "A").setActive(false);
                        // Drops a.inactive and c.inactive, which belong to the preparation; what
                        // is left shows that a and c, being inactive, hear nothing of the focus.
                        journal().clear();
                        t->setFocus(false);
                        t->setFocus(true);
                      },
                      {"b.blur", "b.focus"}}),
    [](const auto& info) { return std::string(info.param.name); });

// In an object's first frame, first, frame and late all come, in that order; the second frame
// brings just frame and late. The expected list begins with o.created, so the journal must be
// empty when the load starts.
TEST(Lifecycle, FrameAndLateFrameComeEveryFrameAfterFirstFrame) {
  TestEngine t;
  Recorder::logFrames = true;
  ASSERT_TRUE(t->loadSceneNow("Other"));
  t.frame();
  t.frame();
  // The flag is static and outlives this test; left on, it would add frame entries to the journals
  // of tests that run later.
  Recorder::logFrames = false;
  EXPECT_EQ(journal(), (Journal{"o.created", "o.active", "o.first", "o.frame", "o.late", "o.frame",
                                "o.late"}));
}

// Outside a frame both calls just leave a request, so the scene, A and B are still there until
// frame() has run.
TEST(Lifecycle, LoadsAndDestroysAskedBetweenFramesWaitForTheNextFrameEnd) {
  TestEngine t;
  loadTwo(t);
  // A Ref rather than a pointer, so that asking whether B still exists is valid either way.
  Ref<GameObject> b = t->findByPath("B");
  t->loadScene("Other");
  t->destroy(b);
  EXPECT_EQ(t->activeScene()->name, "Two");
  EXPECT_NE(t->findByPath("A"), nullptr);
  EXPECT_TRUE(b);
  t.frame();
  EXPECT_EQ(t->activeScene()->name, "Other");
  EXPECT_EQ(t->findByPath("A"), nullptr);
}

TEST(Lifecycle, PersistentObjectsSurviveSceneLoads) {
  TestEngine t;
  loadTwo(t);
  // Called after the load, so B leaves its scene while already live, and the scene change then
  // passes it by.
  t->dontDestroyOnLoad(&at(t, "B"));
  journal().clear();
  t->loadScene("Other");
  t.frame();
  EXPECT_NE(t->findByPath("B"), nullptr);
  // Counts one entry instead of comparing the whole journal, which also holds the callbacks of A
  // and of the new scene.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "b.destroyed"), 0);
  EXPECT_EQ(t->findFirst<Recorder>()->label, "b");  // the persistent scene is searched first
}

TEST(Lifecycle, RefReadsNullAfterDestroy) {
  TestEngine t;
  loadTwo(t);
  // Points at the component, while destroy() is given its object: the Ref must notice that its
  // owner went.
  Ref<Recorder> ref = at(t, "A").getComponent<Recorder>();
  EXPECT_TRUE(ref);
  t->destroy(&at(t, "A"));
  // destroy() only queues the object, so the Ref is checked after the frame that carries it out.
  t.frame();
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace engine::testing
