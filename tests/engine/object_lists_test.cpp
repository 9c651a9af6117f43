// The engine's lists behind frames and lookups: which components the per-frame walks call,
// lookups by type in hierarchy order, the cached cameras, and many objects made and torn down.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/view/camera.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

// ---------------------------------------------------------------- which callbacks are called

struct Calls {
  int physics = 0, frame = 0, late = 0, focus = 0;
};

struct FrameOnly : Component {
  Calls* calls = nullptr;
  void onFrame() override { ++calls->frame; }
};
// Overrides from a base of its own: the type itself declares none.
struct LateFromBase : Component {
  Calls* calls = nullptr;
  void onLateFrame() override { ++calls->late; }
  void onPhysicsStep() override { ++calls->physics; }
};
struct InheritsLate : LateFromBase {};
// Out of reach of the engine's check: still called.
class PrivateFocus : public Component {
 public:
  Calls* calls = nullptr;

 private:
  void onFocus(bool) override { ++calls->focus; }
  void onFrame() override { ++calls->frame; }
};
struct Nothing : Component {
  Calls* calls = nullptr;
};

struct HookCase {
  const char* name;
  std::function<Component*(GameObject&, Calls&)> add;
  Calls expected;  // after two frames (a first frame and two physics steps) and a blur/focus
};

class PerFrameCallbacks : public ::testing::TestWithParam<HookCase> {};

template <class T>
Component* with(GameObject& object, Calls& calls) {
  T* made = object.addComponent<T>();
  made->calls = &calls;
  return made;
}

TEST_P(PerFrameCallbacks, ReachEveryTypeThatHasThem) {
  TestEngine t;
  Calls calls;
  GetParam().add(*t->createObject("Host"), calls);
  t.frame(1.0 / 50);
  t.frame(1.0 / 50);
  t->setFocus(false);
  t->setFocus(true);
  EXPECT_EQ(calls.physics, GetParam().expected.physics);
  EXPECT_EQ(calls.frame, GetParam().expected.frame);
  EXPECT_EQ(calls.late, GetParam().expected.late);
  EXPECT_EQ(calls.focus, GetParam().expected.focus);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, PerFrameCallbacks,
    ::testing::Values(HookCase{"FrameOnly", with<FrameOnly>, {0, 2, 0, 0}},
                      HookCase{"OverridesOfABase", with<InheritsLate>, {2, 0, 2, 0}},
                      HookCase{"PrivateOverrides", with<PrivateFocus>, {0, 2, 0, 2}},
                      HookCase{"None", with<Nothing>, {0, 0, 0, 0}},
                      HookCase{"AttachedWithoutItsType",
                               [](GameObject& object, Calls& calls) {
                                 auto made = std::make_unique<InheritsLate>();
                                 made->calls = &calls;
                                 return object.attachComponent(std::move(made), nullptr);
                               },
                               {2, 0, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Order and membership while the walks run: one switched off mid-walk is not called, one made
// mid-walk waits for its first frame, one switched back on mid-walk joins the same walk; the
// order is the order they came (back) to life.
TEST(PerFrameWalk, FollowsChangesMadeDuringIt) {
  TestEngine t;
  std::vector<std::string> calls;
  struct Step : Component {
    std::string label;
    std::vector<std::string>* calls = nullptr;
    std::function<void()> act;
    void onFrame() override {
      calls->push_back(label);
      if (act) std::exchange(act, nullptr)();
    }
  };
  auto make = [&](const char* label) {
    Step* step = t->createObject(label)->addComponent<Step>();
    step->label = label;
    step->calls = &calls;
    return step;
  };
  Step* a = make("a");
  Step* b = make("b");
  make("c");
  Step* d = make("d");
  t.frame();
  d->gameObject().setActive(false);
  calls.clear();
  a->act = [&] {
    b->gameObject().setActive(false);
    make("made");
    d->gameObject().setActive(true);
  };
  t.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d"}));
  calls.clear();
  b->gameObject().setActive(true);
  t.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d", "b", "made"}));
  EXPECT_EQ(t->liveComponentCount(), 5);
}

// ---------------------------------------------------------------- lookups by type

struct Marker : Component {
  int id = 0;
};
struct SpecialMarker : Marker {};

// What findAll must give: a walk of the scenes in order, roots in order, parents before
// children, skipping objects on their way out and (unless asked) inactive ones.
std::vector<Marker*> walkedMarkers(Engine& engine, bool includeInactive) {
  std::vector<Marker*> out;
  std::function<void(GameObject&)> visit = [&](GameObject& object) {
    if (object.isDestroyQueued() || (!includeInactive && !object.activeSelf())) return;
    for (auto& c : object.components())
      if (auto* m = dynamic_cast<Marker*>(c.get()); m && !c->isDestroyQueued()) out.push_back(m);
    for (Transform* child : object.transform().children()) visit(child->gameObject());
  };
  for (GameObject* root : engine.persistentScene().roots()) visit(*root);
  for (Scene* scene : engine.loadedScenes())
    for (GameObject* root : scene->roots()) visit(*root);
  return out;
}

class FindByType : public ::testing::TestWithParam<int> {};

// A shuffled forest, reparented and reordered, with some objects off or on their way out; small
// counts take the per-type lists, large ones a walk: both must agree with the reference walk.
TEST_P(FindByType, FindsInHierarchyOrder) {
  const int count = GetParam();
  TestEngine t;
  ASSERT_TRUE(t->loadSceneNow("Other"));
  std::mt19937 random(7);
  std::vector<GameObject*> objects;
  for (int i = 0; i < count; ++i) {
    if (i == count / 2) t->setActiveScene(&t->persistentScene());
    Transform* parent = objects.empty() || random() % 3 == 0
                            ? nullptr
                            : &objects[random() % objects.size()]->transform();
    GameObject* object = t->createObject("O" + std::to_string(i), parent);
    objects.push_back(object);
    if (random() % 4 != 0) {
      Marker* marker =
          random() % 2 ? object->addComponent<Marker>() : object->addComponent<SpecialMarker>();
      marker->id = i;
    }
    if (random() % 7 == 0) object->addComponent<Marker>()->id = -i;
  }
  for (int i = 0; i < count / 10; ++i) {
    GameObject* moved = objects[random() % objects.size()];
    GameObject* parent = objects[random() % objects.size()];
    moved->transform().setParent(random() % 5 == 0 ? nullptr : &parent->transform());
    moved->transform().setSiblingIndex(static_cast<int>(random() % 3));
  }
  for (int i = 0; i < count / 8; ++i) objects[random() % objects.size()]->setActive(false);
  for (int i = 0; i < count / 20; ++i) t->destroy(objects[random() % objects.size()]);
  for (bool includeInactive : {false, true}) {
    const auto expected = walkedMarkers(*t.engine, includeInactive);
    EXPECT_EQ(t->findAll<Marker>(includeInactive), expected) << includeInactive;
    EXPECT_EQ(t->findFirst<Marker>(includeInactive), expected.empty() ? nullptr : expected[0]);
  }
  t.frame();  // the destroyed ones go
  const auto expected = walkedMarkers(*t.engine, false);
  EXPECT_EQ(t->findAll<Marker>(), expected);
  std::vector<SpecialMarker*> special;
  for (Marker* m : expected)
    if (auto* s = dynamic_cast<SpecialMarker*>(m)) special.push_back(s);
  EXPECT_EQ(t->findAll<SpecialMarker>(), special);
}

INSTANTIATE_TEST_SUITE_P(Engine, FindByType, ::testing::Values(40, 3000));

TEST(FindByType, SeesTypesThatCameAfterTheFirstQuestion) {
  TestEngine t;
  EXPECT_EQ(t->findFirst<Marker>(), nullptr);  // asked while no Marker type has a list
  SpecialMarker* special = t->createObject("Later")->addComponent<SpecialMarker>();
  EXPECT_EQ(t->findFirst<Marker>(), special);
  t->destroy(special);
  EXPECT_EQ(t->findFirst<Marker>(), nullptr) << "one on its way out is not found";
  t.frame();
  Marker* again = t->createObject("Again")->addComponent<SpecialMarker>();
  EXPECT_EQ(t->findFirst<Marker>(), again) << "a list emptied and filled again";
}

// ---------------------------------------------------------------- cameras

TEST(CachedCameras, FollowEveryChangeWithoutAFrame) {
  TestEngine t;
  Camera* first = t->createObject("First")->addComponent<Camera>();
  EXPECT_EQ(Camera::main(*t.engine), first);
  GameObject* rig = t->createObject("Rig");
  Camera* second = t->createObject("Second", &rig->transform())->addComponent<Camera>();
  second->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(*t.engine), second);
  rig->setActive(false);
  EXPECT_EQ(Camera::main(*t.engine), first) << "an inactive parent hides it";
  second->setEnabled(false);
  rig->setActive(true);
  EXPECT_EQ(Camera::main(*t.engine), second) << "a disabled camera on an active object counts";
  second->setEnabled(true);
  t->destroy(&second->gameObject());
  EXPECT_EQ(Camera::main(*t.engine), first) << "one on its way out";
  t.frame();
  first->gameObject().transform().setParent(&rig->transform());
  Camera* third = t->createObject("Third")->addComponent<Camera>();
  EXPECT_EQ(Camera::all(*t.engine), (std::vector<Camera*>{first, third}));
  t->destroyImmediate(&first->gameObject());
  EXPECT_EQ(Camera::all(*t.engine), (std::vector<Camera*>{third}));
}

// ---------------------------------------------------------------- many objects

struct Counted : Component {
  struct Totals {
    int created = 0, destroyed = 0;
  };
  static inline Totals* making = nullptr;  // the totals of the components made now
  Totals* totals = making;
  void onCreated() override { ++totals->created; }
  void onDestroyed() override { ++totals->destroyed; }
  Routine Sleep() { co_await wait(1e6); }
  Routine EveryFrame() {
    for (;;) co_await nextFrame();
  }
};

// Two engines with 50,000 objects between them, each object with a routine; half the objects
// are children, some destroyed early; each engine ends in its own way, and every component gets
// its onDestroyed exactly once.
TEST(ManyObjects, TwoEnginesShutDownCleanly) {
  Counted::Totals totals[2];
  auto first = std::make_unique<TestEngine>();
  auto second = std::make_unique<TestEngine>();
  for (int e = 0; e < 2; ++e) {
    TestEngine& t = e == 0 ? *first : *second;
    Counted::making = &totals[e];
    std::vector<GameObject*> made;
    for (int i = 0; i < 25000; ++i) {
      Transform* parent = i % 2 && !made.empty() ? &made[made.size() / 2]->transform() : nullptr;
      made.push_back(t->createObject("Many", parent));
      Counted* counted = made.back()->addComponent<Counted>();
      counted->startRoutine(i % 3 ? counted->Sleep() : counted->EveryFrame());
    }
    t.frame();
    for (int i = 0; i < 25000; i += 10) t->destroy(made[i]);
    t.frame();
    EXPECT_EQ(totals[e].created, 25000);
    EXPECT_GT(totals[e].destroyed, 2500 - 1);
    EXPECT_EQ(t->routines().count(), static_cast<size_t>(t->liveComponentCount()));
  }
  (*first)->shutdown();
  EXPECT_EQ(totals[0].destroyed, 25000);
  EXPECT_EQ((*first)->routines().count(), 0u);
  EXPECT_EQ((*first)->liveComponentCount(), 0);
  second.reset();  // the newer one first, without a shutdown of its own
  EXPECT_EQ(totals[1].destroyed, 25000);
  first.reset();
  EXPECT_EQ(totals[0].destroyed, 25000) << "once each";
}

}  // namespace
}  // namespace engine::testing
