/*
 * Runs a game world frame by frame and owns its scenes, objects, clock and store. A frame goes
 * through input, pending first frames, fixed physics steps, frame hooks, routines and late hooks,
 * then frees what was destroyed and performs queued scene loads. Components enter and leave the
 * per-frame lists through refreshComponent, which compares what should run with what does. Lists
 * that game code may change in mid-pass keep numbered places: leaving one empties a place, and
 * holes are closed later. Destruction has two stages, tearDown for the callbacks and deleteObjects
 * for the memory, so callbacks still find the rest of what is going.
 */
#include "engine/engine.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <string_view>

#include "engine/core/file_names.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/look_ahead.h"
#include "engine/engine_types.h"
#include "engine/registry/registry.h"
#include "engine/scene/object_pools.h"
#include "engine/scene/object_template.h"
#include "engine/scene/scene_builder.h"
#include "engine/store/key_value_store.h"

namespace engine {

namespace {
// The engines alive, oldest first. A list rather than one pointer, so destroying engines in any
// order never leaves current() on a freed one.
std::vector<Engine*>& liveEngines() {
  // Made on first call, so an engine constructed during static initialization still finds the list
  // ready.
  static std::vector<Engine*> engines;
  return engines;
}
// The engine running game code now (a frame, a load, its teardown), whichever is newest: game
// code that reaches its state through current() then finds its own engine's.
Engine* g_running = nullptr;

// Scopes nest like the calls that open them: when engine A's frame steps engine B, current() is B
// inside and A again afterwards. A copy would put the previous engine back twice, hence no
// copying.
class RunningScope {
 public:
  explicit RunningScope(Engine* engine) : previous_(g_running) { g_running = engine; }
  ~RunningScope() { g_running = previous_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  Engine* previous_;
};

// Depth-first, parents before children.
void collectTree(GameObject& root, std::vector<GameObject*>& out) {
  // No game code runs in here, so the child lists cannot change under the recursion. Its depth is
  // the depth of the tree.
  out.push_back(&root);
  for (Transform* child : root.transform().children()) collectTree(child->gameObject(), out);
}
}  // namespace

Engine* Engine::current() {
  if (g_running) return g_running;
  const auto& live = liveEngines();
  return live.empty() ? nullptr : live.back();
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      routines_(time_),
      sceneDocuments_(std::make_unique<SceneDocuments>()) {
  registerEngineTypes();
  // A clock given in the options stays the caller's and must outlive the engine; ownedClock_ is
  // filled only when none was given.
  if (options_.clock) {
    clock_ = options_.clock;
  } else {
    ownedClock_ = std::make_unique<SystemClock>();
    clock_ = ownedClock_.get();
  }
  // The first frame's delta counts from here. Left at 0, it would be the clock's whole reading.
  lastRealSeconds_ = clock_->realSeconds();
  store_ = std::make_unique<KeyValueStore>(options_.storePath,
                                           [](const std::string& message) { logError(message); });
  pools_ = std::make_unique<ObjectPools>(*this);
  auto persistent = std::make_unique<Scene>();
  persistent->name = "Persistent";
  persistent->persistent = true;
  persistent->handle = nextSceneHandle_++;
  // The persistent scene goes in first and single loads erase only the others, so it keeps its
  // place at the front and searches over scenes_ reach it before loaded scenes.
  scenes_.push_back(std::move(persistent));
  for (const auto& fault : assets_.load(options_.scenesFolder + "/assets")) logError(fault);
  // Listed last: until construction is over, current() does not answer with this engine through
  // the list.
  liveEngines().push_back(this);
}

Engine::~Engine() {
  {
    RunningScope running(this);
    shutdown();
    slots_.clear();  // the game's state goes while its engine is still whole
  }
  // Systems may hold objects' bodies; they go before the objects.
  objects_.clear();
  systemOrder_.clear();
  systems_.clear();
  std::erase(liveEngines(), this);
  // A RunningScope restores whatever ran before it, and that is this engine when it is destroyed
  // from inside one of its own scopes. Without this, current() would return the freed engine.
  if (g_running == this) g_running = nullptr;
}

void Engine::shutdown() {
  if (shutDown_) return;
  // Set before any callback runs, so a shutdown() called from an onDestroyed returns at once.
  shutDown_ = true;
  RunningScope running(this);
  std::vector<GameObject*> roots;
  for (auto& scene : scenes_)
    for (GameObject* root : scene->roots()) roots.push_back(root);
  routines_.holdFreeing();
  // Every root is torn down before any is deleted, so an onDestroyed may still reach objects under
  // other roots. The hold ends before the deletion, because routine frames may point at the
  // objects.
  for (GameObject* root : roots) tearDown(*root);
  routines_.endHold();
  deleteObjects(roots);
  store_->Flush();
}

// ---------------------------------------------------------------- frame

void Engine::step() {
  RunningScope running(this);
  inFrame_ = true;
  const double now = clock_->realSeconds();
  // A clock that steps back gives a delta of 0, never a negative one.
  const double realDelta = std::max(0.0, now - lastRealSeconds_);
  lastRealSeconds_ = now;
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  time_.unscaledTime += realDelta;
  // Only game time is capped, and the cap applies before the scale. A 2 second stall at timeScale
  // 0.5 adds 2.0 to unscaledTime but about 0.167 (a third, halved) to time.
  const float capped = std::min(static_cast<float>(realDelta), time_.maximumDeltaTime);
  const float gameDelta = capped * time_.timeScale;
  time_.time += gameDelta;
  ++time_.frameCount;
  store_->setNow(now);

  input_.beginFrame();
  // Systems are visited by index, here and below, so one added by a callback does not break the
  // loop the way a grown vector breaks an iterator.
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->beginFrame();
  runPendingStarts();

  physicsAccumulator_ += gameDelta;
  int steps = 0;
  // Physics takes whole steps and carries the rest over: 0.05 s of game time at 0.02 s a step runs
  // two steps and leaves 0.01. The small tolerance keeps rounding from putting off a step that is
  // due. At timeScale 0 nothing is added, so physics stands still too.
  while (physicsAccumulator_ >= time_.fixedDeltaTime - 1e-7 && steps < 8) {
    physicsAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.inPhysicsStep = true;
    // Components read deltaTime in both kinds of callback: it is the fixed step in here and the
    // frame's game time again once the loop is over.
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    // walk() takes the index of a hook list, while list() and unlist() take bits, bit k standing
    // for hooks_[k]. The indices used here and the hook constants must stay in step.
    walk(0, [](Component& c) { c.onPhysicsStep(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i)
      systemOrder_[i]->physicsStep(time_.fixedDeltaTime);
    time_.inPhysicsStep = false;
  }
  // With the default cap a long stall yields 0.333 s, which would want 16 steps: 8 run and the
  // remaining 0.173 s is dropped. Kept, it would pile up whenever physics itself is what makes
  // frames slow.
  if (steps == 8) physicsAccumulator_ = 0;  // a long stall: do not try to catch up forever
  time_.deltaTime = gameDelta;

  // A second pass, for what physics callbacks made or switched on: it gets its onFirstFrame before
  // the onFrame walk of this same frame.
  runPendingStarts();
  walk(1, [](Component& c) { c.onFrame(); });
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->frame();
  routines_.tick();
  walk(2, [](Component& c) { c.onLateFrame(); });
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->lateFrame();
  endFrame();
  inFrame_ = false;
}

void Engine::runPendingStarts() {
  // Starts can queue more starts (objects made in onFirstFrame): they join the queue's end and
  // run in this same pass. A component freed meanwhile has emptied its place.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // Only a hint to the processor. The size is read again each turn because the queue can grow
    // during the pass, and emptied places are passed over.
    if (startQueue_.size() > kLookAheadFrom && i + 16 < startQueue_.size() && startQueue_[i + 16])
      __builtin_prefetch(startQueue_[i + 16]);  // asked for ahead of its turn
    Component* c = startQueue_[i];
    if (!c) continue;
    if (c->running_ && !c->started_) {
      // Set before the call: a component that switches itself off and on in onFirstFrame is then
      // listed directly by refreshComponent instead of being queued for a second first frame.
      c->started_ = true;
      c->onFirstFrame();
      // From now on in the per-frame walks, unless its first frame switched it off.
      c = i < startQueue_.size() ? startQueue_[i] : nullptr;
      // c was read again from the queue because onFirstFrame may have freed the component, which
      // empties its place, or made the queue reallocate. list() skips hooks already listed, so a
      // component listed during its first frame is not listed twice.
      if (c && c->running_) list(*c, kPhysicsStepHook | kFrameHook | kLateFrameHook);
    }
    if (c) {
      // Given up only after the callback, since forgetComponent needs the place number to empty
      // it. A component that was off at its turn also leaves here without having started, and is
      // queued again when it next runs.
      c->startSlot_ = 0;
      startQueue_[i] = nullptr;
    }
  }
  startQueue_.clear();
}

void Engine::endFrame() {
  // Destroyed objects go before the loads, so a load does not find the frame's leftovers. Each
  // batch of loads is followed by another flush for what its callbacks destroyed.
  flushDestroyed();
  while (!pendingLoads_.empty()) {
    // The batch is moved out because performLoad runs game code that may ask for further loads.
    // Those land in pendingLoads_ and are taken in the next round of this loop, still in this
    // frame.
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    std::vector<PendingLoad> later;
    for (auto& load : loads) {
      // A background load asked for during frame 10 has readyFrame 11: the end of frame 10 sets
      // its progress to 0.9 and puts it back, the end of frame 11 performs it.
      if (load.handle && time_.frameCount < load.handle->readyFrame) {
        load.handle->progress = 0.9f;
        later.push_back(std::move(load));
        continue;
      }
      const bool ok = performLoad(load.name, load.mode);
      if (load.handle) {
        // done means finished either way; failed tells whether the scene came up.
        load.handle->done = true;
        load.handle->failed = !ok;
        load.handle->progress = 1.0f;
      }
    }
    flushDestroyed();
    for (auto& l : later) pendingLoads_.push_back(std::move(l));
    // frameCount does not move inside this loop, so a load that is not ready would be put back
    // forever. Leaving also makes loads queued during this batch wait for the next frame.
    if (!later.empty()) break;
  }
  // Holes left by what went this frame are closed once, not as each thing goes: closing them
  // reads what stays, which a batch of destroys would otherwise read again and again.
  for (HookList& hookList : hooks_) compactIfSparse(hookList);
  for (auto& scene : scenes_) scene->compactIfSparse();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->endFrame();
  store_->flushIfDue(1.0);
}

void Engine::setFocus(bool hasFocus) {
  if (focus_ == hasFocus) return;
  RunningScope running(this);
  focus_ = hasFocus;
  if (!hasFocus) store_->Flush();
  // The focus hook is listed as soon as a component runs, not after its first frame, so this also
  // reaches components still waiting in the start queue.
  walk(3, [hasFocus](Component& c) { c.onFocus(hasFocus); });
}

// ---------------------------------------------------------------- lifecycle

void Engine::refreshActivation(GameObject& root) {
  worldChanged();  // what lookups see changes even where no component starts or stops
  std::vector<GameObject*> tree;
  collectTree(root, tree);
  // References instead of bare pointers: a callback on one object may free others further down the
  // list, and their references then come back empty. Objects added to the tree meanwhile are not
  // in this list.
  std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
  for (auto& ref : refs) {
    GameObject* object = ref.get();
    if (!object) continue;
    // By index against the current size, since an onCreated may add components to its own object.
    for (size_t i = 0; i < object->components_.size(); ++i)
      refreshComponent(*object->components_[i]);
  }
}

// Brings one component in line with its object's state, and can be called at any time: with
// nothing to change it does nothing. onCreated comes once, at the first moment the object is live
// and active, even if the component is disabled; onActive and onInactive come in turns after that.
void Engine::refreshComponent(Component& c) {
  GameObject& owner = *c.owner_;
  auto objectLive = [&] {
    return owner.live_ && !owner.destroyQueued_ && !c.destroyQueued_ && owner.activeInHierarchy();
  };
  if (objectLive() && !c.created_) {
    c.created_ = true;
    c.onCreated();
  }
  // Asked again because onCreated may have deactivated or destroyed the object. In that case
  // neither branch below applies, and the component gets no onActive.
  const bool want = objectLive() && c.enabled_ && c.created_;
  if (want && !c.running_) {
    c.running_ = true;
    ++runningCount_;
    worldChanged();
    list(c, kFocusHook);
    if (c.started_) {
      // A component that had its first frame earlier goes straight back into the walks. One that
      // has not is queued, unless it still holds a place from being switched off and on before its
      // turn.
      list(c, kPhysicsStepHook | kFrameHook | kLateFrameHook);
    } else if (!c.startSlot_) {
      startQueue_.push_back(&c);
      // Places are stored plus one, so 0 can mean "not queued": the first in the queue has slot 1
      // and sits at index 0. Hook slots and destroy slots count the same way.
      c.startSlot_ = static_cast<uint32_t>(startQueue_.size());
    }
    // Called after all the bookkeeping, so a component that switches itself off in onActive is
    // stopped properly by the nested call.
    c.onActive();
  } else if (!want && c.running_) {
    // By the time onInactive runs, the component is out of every hook list and its routines are
    // stopped.
    stopRunning(c);
    c.onInactive();
  }
}

// The bookkeeping of stopping without any callback. deleteObjects relies on that, and on a second
// call doing nothing.
void Engine::stopRunning(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  --runningCount_;
  worldChanged();
  unlist(c, kAllHooks);
  routines_.stopAll(&c);
}

void Engine::list(Component& c, uint8_t hooks) {
  // Callers pass all the hooks that could apply; only those the component has are listed, so the
  // walks do not visit components with nothing to do.
  hooks &= c.hooks_;
  for (int k = 0; k < kHookCount; ++k) {
    if (!(hooks & (1u << k)) || c.hookSlot_[k]) continue;
    HookList& hookList = hooks_[k];
    hookList.items.push_back(&c);
    c.hookSlot_[k] = static_cast<uint32_t>(hookList.items.size());
  }
}

void Engine::unlist(Component& c, uint8_t hooks) {
  for (int k = 0; k < kHookCount; ++k) {
    if (!(hooks & (1u << k)) || !c.hookSlot_[k]) continue;
    HookList& hookList = hooks_[k];
    // The place is emptied, not erased: erasing would shift the later components under a walk in
    // progress and make their stored slots wrong.
    hookList.items[c.hookSlot_[k] - 1] = nullptr;
    c.hookSlot_[k] = 0;
    ++hookList.holes;  // closed after a walk or at the end of the frame
  }
}

void Engine::compactIfSparse(HookList& hookList) {
  // Waits for at least 32 holes that make up at least half of the list: 100 places with 40 holes
  // stay, with 50 they shrink to 50. A list being walked is left alone, as its walker counts by
  // index.
  if (hookList.walking || hookList.holes < 32 || hookList.holes * 2 < hookList.items.size()) return;
  const int k = static_cast<int>(&hookList - hooks_);
  size_t kept = 0;
  for (Component* c : hookList.items)
    if (c) {
      // kept never passes the place being read, so components move down in place and keep their
      // order.
      hookList.items[kept++] = c;
      c->hookSlot_[k] = static_cast<uint32_t>(kept);
    }
  hookList.items.resize(kept);
  hookList.holes = 0;
}

// Calls `call` on each listed component, skipping emptied places. `walking` is a count, not a
// flag, because a callback can start another walk of the same list: only the outermost one may
// close the holes.
template <class Call>
void Engine::walk(int hook, Call&& call) {
  // By index and to the list's current end: what comes to life during the walk is reached by it
  // (it can only be a component that had its first frame already).
  HookList& hookList = hooks_[hook];
  ++hookList.walking;
  for (size_t i = 0; i < hookList.items.size(); ++i)
    if (Component* c = hookList.items[i]) call(*c);
  --hookList.walking;
  compactIfSparse(hookList);
}

void Engine::indexComponent(Component& c) {
  index_.add(c);
  worldChanged();
}

// Removes every pointer to the component that the hook lists, the lookup index and the start queue
// hold, without calling it. Its queue place is emptied, not erased, because the others are found
// by their place.
void Engine::forgetComponent(Component& c) {
  // Normally it was switched off before; this keeps the lists right when it was not.
  if (c.running_) {
    c.running_ = false;
    --runningCount_;
  }
  unlist(c, kAllHooks);
  index_.remove(c);
  if (c.startSlot_) {
    startQueue_[c.startSlot_ - 1] = nullptr;
    c.startSlot_ = 0;
  }
  worldChanged();
}

// The object must be in the queue: with a destroySlot_ of 0 the index would fall before the first
// place. The emptied place is skipped by the flush.
void Engine::forgetQueuedDestroy(GameObject& object) {
  destroyQueue_[object.destroySlot_ - 1] = nullptr;
  object.destroySlot_ = 0;
}

// Drops the first `from` places, closes the holes in the rest and renumbers it: A, empty, B, C
// with `from` 2 becomes B, C with slots 1 and 2. With 0 it only closes holes.
void Engine::compactDestroyQueue(size_t from) {
  size_t kept = 0;
  for (size_t i = from; i < destroyQueue_.size(); ++i)
    if (GameObject* object = destroyQueue_[i]) {
      destroyQueue_[kept++] = object;
      object->destroySlot_ = static_cast<uint32_t>(kept);
    }
  destroyQueue_.resize(kept);
}

void Engine::tearDown(GameObject& root) {
  // Most destroyed objects have no children: those need no list of their tree.
  std::vector<GameObject*> tree;
  GameObject* alone = &root;
  if (!root.transform().children().empty()) collectTree(root, tree);
  const std::span<GameObject* const> objects =
      tree.empty() ? std::span<GameObject* const>(&alone, 1) : std::span<GameObject* const>(tree);
  // The whole tree is marked before any callback, so every component in it is switched off first,
  // and only then does the first onDestroyed run. Nothing is freed here; deleteObjects has to
  // follow.
  for (GameObject* object : objects) object->destroyQueued_ = true;
  worldChanged();
  for (GameObject* object : objects)
    for (auto& c : object->components_) refreshComponent(*c);
  for (GameObject* object : objects)
    for (auto& c : object->components_) {
      // Needed beside the stop in stopRunning, which does nothing for a component that was not
      // running and comes before onInactive, where a routine may be started anew.
      routines_.stopAll(c.get());
      if (c->created_) {
        c->created_ = false;  // onDestroyed once
        c->onDestroyed();
      }
    }
}

// Frees trees that tearDown has already dealt with. No root may lie inside another root's tree, or
// its objects would be collected and counted as holes twice; flushDestroyed filters its list for
// this reason.
void Engine::deleteObjects(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> doomed;
  std::vector<Transform*> parents;  // lose children: each parent's list is pruned once
  for (size_t i = 0; i < roots.size(); ++i) {
    askAhead(roots.data(), i, roots.size());
    GameObject* root = roots[i];
    detachRoot(*root);
    if (Transform* parent = root->transform().parent()) {
      // Cleared directly, leaving the parent's child list for the pruning below: taking a thousand
      // children out one by one would go through that list again and again.
      root->transform().parent_ = nullptr;
      parents.push_back(parent);
    }
    collectTree(*root, doomed);
  }
  for (Transform* parent : parents) parent->pruneChildren();
  // Stopped and out of the engine's list in one pass, leaving holes closed when they are the
  // greater part; then freed in the order collected.
  std::vector<std::unique_ptr<GameObject>> freed;
  freed.reserve(doomed.size());
  for (size_t i = 0; i < doomed.size(); ++i) {
    askAhead(doomed.data(), i, doomed.size());
    GameObject* object = doomed[i];
    for (auto& c : object->components_) stopRunning(*c);
    // Moving the pointer out leaves a null place in objects_, so the slots of the remaining
    // objects stay right until the holes are closed.
    freed.push_back(std::move(objects_[object->objectSlot_]));
  }
  objectHoles_ += doomed.size();
  // Closed when more than 16 places are empty and they are more than half: of 40 places, 21 holes
  // leave 19 objects, while 20 holes stay.
  if (objectHoles_ > 16 && objectHoles_ * 2 > objects_.size()) {
    size_t kept = 0;
    for (auto& object : objects_)
      if (object) {
        object->objectSlot_ = kept;
        // Before the first hole, source and target are the same element; a unique_ptr moved onto
        // itself keeps its object.
        objects_[kept++] = std::move(object);
      }
    objects_.resize(kept);
    objectHoles_ = 0;
  }
  worldChanged();
  const size_t count = freed.size();
  for (size_t i = 0; i < count; ++i) {
    if (count > kLookAheadFrom && i + 24 < count)
      askAhead(freed[i + 24].get(), freed[i + 16].get(), freed[i + 8].get());
    // Destructors run last, when the engine's own lists no longer hold these objects and are
    // consistent again.
    freed[i].reset();
  }
}

void Engine::askAhead(const GameObject* far, const GameObject* nearer, const GameObject* next) {
  // Each read through the one before, so each further ahead than the next.
  if (far) __builtin_prefetch(&far->components_);
  // Reading this pointer touches the memory asked for eight turns earlier. Object 100 of a long
  // list is asked for at turn 76, its component array at 84 and its first component at 92. Null is
  // allowed, as the destroy queue has emptied places.
  if (nearer) __builtin_prefetch(nearer->components_.data());
  if (next && !next->components_.empty()) __builtin_prefetch(next->components_.front().get());
}

void Engine::askAhead(GameObject* const* objects, size_t i, size_t count) {
  if (count > kLookAheadFrom && i + 24 < count)
    askAhead(objects[i + 24], objects[i + 16], objects[i + 8]);
}

// Marks and queues only: lookups through findable() pass the object over at once, but its
// callbacks and its freeing wait for the next flush. Destroying it again before that does nothing.
void Engine::destroy(GameObject* object) {
  if (!object || object->destroyQueued_) return;
  object->destroyQueued_ = true;
  worldChanged();
  destroyQueue_.push_back(object);
  object->destroySlot_ = static_cast<uint32_t>(destroyQueue_.size());
}

void Engine::destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  component->destroyQueued_ = true;
  worldChanged();
  // This queue holds references that come back empty once the component is gone, so unlike objects
  // a component needs no place number here.
  componentDestroyQueue_.emplace_back(component);
}

// The object and its children are freed before this returns, so no pointer to them may be used
// afterwards, not even by the callback that asked for it.
void Engine::destroyImmediate(GameObject* object) {
  if (!object) return;
  tearDown(*object);
  deleteObjects({object});
}

void Engine::flushDestroyed() {
  // Once at a time: what a callback destroys during the flush joins the queue, and this loop
  // takes it in its next round.
  if (flushing_) return;
  flushing_ = true;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Moved out before the loop, because callbacks may queue more components while it runs. Those
    // wait for the next round.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : components) {
      Component* c = ref.get();
      if (!c) continue;
      refreshComponent(*c);
      routines_.stopAll(c);
      if (c->created_) {
        c->created_ = false;
        c->onDestroyed();
      }
      stopRunning(*c);
      auto& list = c->owner_->components_;
      // This erase frees the component, so c must not be used after it.
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // This round: what is queued now. Callbacks may queue more (the next round) or free queued
    // objects at once (their places empty).
    const size_t round = destroyQueue_.size();
    routines_.holdFreeing();
    for (size_t i = 0; i < round; ++i) {
      askAhead(destroyQueue_.data(), i, round);
      // Read from the queue anew at each turn: an earlier tearDown may have freed this object and
      // emptied its place.
      if (GameObject* object = destroyQueue_[i]) tearDown(*object);
    }
    routines_.endHold();  // frames go before the objects they point at
    std::vector<GameObject*> roots;
    bool children = false;
    for (size_t i = 0; i < round; ++i)
      if (GameObject* object = destroyQueue_[i]) {
        // The slot is cleared before the queue is compacted. Otherwise freeing this object later
        // could empty a place that by then belongs to another.
        object->destroySlot_ = 0;
        children = children || object->transform().parent();
        roots.push_back(object);
      }
    compactDestroyQueue(round);
    // A child destroyed together with its parent goes with the parent's tree.
    if (children) {
      // With every root marked, climbing from each one shows whether another root is above it. For
      // A, its child B and an unrelated C, B meets A's mark and is dropped, leaving A and C. The
      // marks are cleared before the deletion.
      for (GameObject* r : roots) r->flushMark_ = true;
      std::vector<GameObject*> top;
      for (GameObject* r : roots) {
        bool nested = false;
        for (const Transform* p = r->transform().parent(); p && !nested; p = p->parent())
          nested = p->gameObject().flushMark_;
        if (!nested) top.push_back(r);
      }
      for (GameObject* r : roots) r->flushMark_ = false;
      roots.swap(top);
    }
    deleteObjects(roots);
  }
  flushing_ = false;
}

// ---------------------------------------------------------------- objects

void Engine::takeObjects(SceneBuilder& builder) {
  // Ownership passes from the builder to the engine here. What is not taken over stays with the
  // builder, as after a failed build or a validation.
  for (auto& object : builder.takeObjects()) {
    object->objectSlot_ = objects_.size();
    objects_.push_back(std::move(object));
  }
}

// Puts a built or moved tree into a scene without running any callback; being live only allows
// refreshComponent to start things later. An object with a parent gets no entry among the scene's
// roots.
void Engine::adoptRoot(GameObject& root, Scene& scene) {
  root.scene_ = &scene;
  root.live_ = true;
  if (!root.transform().children().empty()) {
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    for (GameObject* object : tree) {
      object->scene_ = &scene;
      object->live_ = true;
    }
  }
  if (!root.transform().parent()) scene.addRoot(root);
  worldChanged();
}

void Engine::detachRoot(GameObject& root) {
  if (root.rootScene_) root.rootScene_->removeRoot(root);
  worldChanged();
}

void Engine::rootsChanged(GameObject& object) {
  // An object still being built is not live and stays out of the root lists until adoptRoot enters
  // it.
  if (!object.live_) return;
  detachRoot(object);
  // Moved under a parent, the object only leaves the roots; moved to the top, it becomes a root of
  // the scene it belongs to.
  if (!object.transform().parent() && object.scene_) object.scene_->addRoot(object);
}

GameObject* Engine::createObject(const std::string& name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, name));
  GameObject* object = objects_.back().get();
  object->objectSlot_ = objects_.size() - 1;
  // The parent's scene comes first, then the active one, and the persistent scene when neither
  // exists, for instance before the first load.
  Scene* scene = parent ? parent->gameObject().scene() : activeScene_;
  if (!scene) scene = &persistentScene();
  adoptRoot(*object, *scene);
  if (parent) object->transform().setParent(parent, false);
  return object;
}

const ObjectTemplate* Engine::findTemplate(const std::string& name,
                                           std::vector<std::string>* errors) {
  auto it = templates_.find(name);
  // A template is read once and then served by name without looking at its file again, unlike
  // scenes. A failed read is not kept, so the next call tries the file again.
  if (it != templates_.end()) return it->second.get();
  auto fail = [&](const std::string& message) {
    if (errors) errors->push_back(message);
    return nullptr;
  };
  // The name is checked before it becomes part of a path.
  if (const std::string fault = fileNameFault(name); !fault.empty())
    return fail("bad template name \"" + printable(name) + "\": " + fault);
  const std::string file = options_.scenesFolder + "/templates/" + name + ".json";
  nlohmann::json data;
  std::string fault;
  switch (readJsonFile(file, data, fault)) {
    case JsonFileStatus::Missing:
      return fail(file + ": no such template file");
    case JsonFileStatus::Faulty:
      return fail(fault);
    case JsonFileStatus::Read:
      break;
  }
  if (!data.is_object()) return fail(file + ": not a JSON object");
  auto made = std::make_unique<ObjectTemplate>();
  made->name = name;
  made->file = file;
  made->data = std::move(data);
  return templates_.emplace(name, std::move(made)).first->second.get();
}

GameObject* Engine::instantiate(const std::string& templateName, Transform* parent) {
  std::vector<std::string> faults;
  const ObjectTemplate* objectTemplate = findTemplate(templateName, &faults);
  if (!objectTemplate) {
    for (auto& f : faults) logError(f);
    return nullptr;
  }
  return instantiate(*objectTemplate, parent);
}

GameObject* Engine::instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
  SceneBuilder builder(*this);
  GameObject* root = builder.buildObject(objectTemplate.data, objectTemplate.file);
  if (!root) {
    for (auto& e : builder.errors()) logError(e);
    return nullptr;
  }
  // The engine must own the objects before refreshActivation runs their callbacks, and the parent
  // is set before that too, so onCreated already sees the object in its final place.
  takeObjects(builder);
  Scene* scene = parent ? parent->gameObject().scene() : activeScene_;
  if (!scene) scene = &persistentScene();
  adoptRoot(*root, *scene);
  if (parent) root->transform().setParent(parent, false);
  refreshActivation(*root);
  return root;
}

void Engine::dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = &object->transform().root()->gameObject();
  if (root != object)
    logWarning("persisting \"" + object->name + "\": only whole trees persist; its root persists");
  // Leaves the old scene's roots before entering the persistent one's. A single load tears down
  // only the roots of the other scenes, and that is how the tree survives it.
  detachRoot(*root);
  adoptRoot(*root, persistentScene());
}

// Looks at the object and all its ancestors, so a queued or inactive parent hides everything below
// it. The component's own enabled_ does not count: a disabled one on an active object is found.
bool Engine::findable(const Component& c, bool includeInactive) const {
  if (c.destroyQueued_ || !c.owner_->live_) return false;
  const GameObject* object = c.owner_;
  for (const Transform* t = &object->transform(); t; t = t->parent()) {
    object = &t->gameObject();
    if (object->destroyQueued_ || (!includeInactive && !object->activeSelf_)) return false;
  }
  return object->rootScene_ != nullptr;  // the root of a loaded scene
}

void Engine::orderKey(const Component& c, std::vector<uint32_t>& key) {
  // Scene, root, each sibling index + 1 down to the object, 0, then the component's place on it:
  // an object's own components come before its children's.
  const size_t start = key.size();
  // Gathered from the component upwards and reversed at the end. Place 3 on the first child of
  // root 2 in scene 1 is pushed as 3, 0, 1, 2, 1 and becomes 1, 2, 1, 0, 3. The 0 sorts before any
  // child's number, since those start at 1.
  const GameObject& owner = *c.owner_;
  uint32_t place = 0;
  while (owner.components_[place].get() != &c) ++place;
  key.push_back(place);
  key.push_back(0);
  const Transform* t = &owner.transform();
  for (; t->parent(); t = t->parent()) key.push_back(static_cast<uint32_t>(t->siblingSlot_ + 1));
  const GameObject& root = t->gameObject();
  key.push_back(root.rootSlot_);
  uint32_t scene = 0;
  while (scene < scenes_.size() && scenes_[scene].get() != root.rootScene_) ++scene;
  key.push_back(scene);
  std::reverse(key.begin() + static_cast<std::ptrdiff_t>(start), key.end());
}

// Both ways below give the same hierarchy order; the number of candidates only decides which costs
// less. Among 10000 living objects, 3000 candidates take the walk and 2000 are sorted.
std::vector<Component*> Engine::findMatching(const ComponentIndex::Query& query,
                                             bool includeInactive, bool firstOnly) {
  std::vector<Component*> found;
  size_t candidates = 0;
  for (uint32_t id : query.lists) candidates += index_.list(id).size();
  if (candidates == 0) return found;
  if (candidates > 256 && candidates * 4 > objects_.size() - objectHoles_) {
    // Most objects have one: walking the hierarchy in order costs less than sorting them.
    std::vector<const Transform*> stack;
    for (auto& scene : scenes_)
      for (GameObject* root : scene->roots_) {
        if (!root) continue;
        stack.assign(1, &root->transform());
        while (!stack.empty()) {
          const GameObject& object = stack.back()->gameObject();
          stack.pop_back();
          // Skipping an object skips its whole subtree, because its children are never pushed.
          if (object.destroyQueued_ || (!includeInactive && !object.activeSelf_)) continue;
          for (auto& c : object.components_)
            if (!c->destroyQueued_ && index_.matches(query, *c)) {
              found.push_back(c.get());
              if (firstOnly) return found;
            }
          const auto& children = object.transform().children();
          // Pushed last to first, so the first child is popped first and its subtree is finished
          // before the next sibling.
          for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
      }
    return found;
  }
  // Few of them: each one's place in the hierarchy, then sorted by it.
  std::vector<uint32_t> keys;
  // All keys share one vector, and a candidate holds offsets into it rather than pointers, which
  // would break as the vector grows.
  struct Candidate {
    Component* component;
    size_t begin, end;
  };
  std::vector<Candidate> listed;
  for (uint32_t id : query.lists)
    for (Component* c : index_.list(id)) {
      if (!findable(*c, includeInactive)) continue;
      const size_t begin = keys.size();
      orderKey(*c, keys);
      listed.push_back({c, begin, keys.size()});
    }
  auto before = [&](const Candidate& a, const Candidate& b) {
    return std::lexicographical_compare(keys.begin() + static_cast<std::ptrdiff_t>(a.begin),
                                        keys.begin() + static_cast<std::ptrdiff_t>(a.end),
                                        keys.begin() + static_cast<std::ptrdiff_t>(b.begin),
                                        keys.begin() + static_cast<std::ptrdiff_t>(b.end));
  };
  if (listed.empty()) return found;
  if (firstOnly) {
    // The smallest key is the first in the hierarchy, so finding it needs no full sort.
    found.push_back(std::min_element(listed.begin(), listed.end(), before)->component);
    return found;
  }
  std::sort(listed.begin(), listed.end(), before);
  found.reserve(listed.size());
  for (const Candidate& c : listed) found.push_back(c.component);
  return found;
}

Component* Engine::findFirst(const TypeInfo& type, bool includeInactive) {
  if (!type.matches) return nullptr;
  std::vector<Component*> found =
      findMatching(index_.query(type.cppType, type.matches), includeInactive, true);
  return found.empty() ? nullptr : found.front();
}

GameObject* Engine::findWithTag(const std::string& tag) {
  auto all = findAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (auto& scene : scenes_)
    for (GameObject* root : scene->roots_) {
      if (!root) continue;
      std::vector<GameObject*> tree;
      collectTree(*root, tree);
      for (GameObject* o : tree)
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyQueued_) out.push_back(o);
    }
  return out;
}

GameObject* Engine::findByPath(const std::string& fullPath) {
  std::string sceneName, path = fullPath;
  // "Menu:Canvas/Panel/Button" looks in scenes named Menu for a root Canvas, then for Panel/Button
  // below it. Without a colon all scenes are searched, the persistent one included.
  if (const size_t colon = fullPath.find(':'); colon != std::string::npos) {
    sceneName = fullPath.substr(0, colon);
    path = fullPath.substr(colon + 1);
  }
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  for (auto& scene : scenes_) {
    if (!sceneName.empty() && scene->name != sceneName) continue;
    for (GameObject* root : scene->roots_)
      if (root && root->name == first && !root->destroyQueued_) {
        GameObject* found = rest.empty() ? root : root->findChild(rest);
        // Several roots may share a name: when one lacks the rest of the path, the search goes on
        // with the next.
        if (found) return found;
      }
  }
  return nullptr;
}

// ---------------------------------------------------------------- scenes

void Engine::loadScene(const std::string& name, LoadMode mode) {
  // Always at the end of a frame, even when asked between frames (a tap from a script or the
  // window): the caller may be a button of the very scene that goes away.
  pendingLoads_.push_back({name, mode, nullptr});
}

std::shared_ptr<SceneLoad> Engine::loadSceneInBackground(const std::string& name, LoadMode mode) {
  auto handle = std::make_shared<SceneLoad>();
  handle->name = name;
  handle->mode = mode;
  // "In the background" means put off, not run on another thread: performLoad still does the whole
  // load in one go at the end of that frame.
  handle->readyFrame = time_.frameCount + 1;
  pendingLoads_.push_back({name, mode, handle});
  return handle;
}

// Loads before returning instead of at the end of the frame. In Single mode the old scenes'
// objects are freed during the call, so it must not come from code belonging to one of them.
bool Engine::loadSceneNow(const std::string& name, LoadMode mode) {
  RunningScope running(this);
  const bool ok = performLoad(name, mode);
  flushDestroyed();
  return ok;
}

// Scene files parsed in this run, each kept while its file is unchanged: going back to a menu
// or replaying a level parses no file twice.
struct SceneDocuments {
  struct Entry {
    FileStamp stamp;
    // A file changed again within the same tick of the file system's clock keeps its stamp:
    // until the stamp is older than any such tick, the text itself is compared.
    bool settled = false;
    // An equal hash counts as unchanged text, and the parsed document is kept without parsing
    // again.
    size_t textHash = 0;
    // Shared, so a load that is still building from this document keeps it alive if the entry is
    // replaced or erased meanwhile.
    std::shared_ptr<const nlohmann::json> document;
  };
  std::unordered_map<std::string, Entry> byFile;
};

namespace {

bool settledStamp(const FileStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  // Settled once the newer of the two times is more than 0.1 s old. A file saved 0.05 s ago is
  // not, so its next load reads the text again. A time ahead of the clock gives a negative age and
  // does not settle either.
  return nowNs - std::max(stamp.modifiedNs, stamp.changedNs) > 100'000'000;
}

// scenes/NAME.json parsed (once per version of the file); null with `errors` filled.
std::shared_ptr<const nlohmann::json> sceneDocument(SceneDocuments& documents,
                                                    const std::string& folder,
                                                    const std::string& name, std::string& file,
                                                    std::vector<std::string>& errors) {
  if (const std::string fault = fileNameFault(name); !fault.empty()) {
    errors.push_back("bad scene name \"" + printable(name) + "\": " + fault);
    return nullptr;
  }
  file = folder + "/" + name + ".json";
  auto& cache = documents.byFile;
  auto cached = cache.find(file);
  if (cached != cache.end() && cached->second.settled) {
    FileStamp now;
    // The cheapest way out: a settled entry with an equal stamp needs no reading at all. Otherwise
    // the text is read, and parsed only if its hash differs.
    if (readFileStamp(file, now) && now == cached->second.stamp) return cached->second.document;
  }
  std::string text, fault;
  FileStamp stamp;
  switch (readFileText(file, text, fault, &stamp)) {
    case JsonFileStatus::Missing:
      errors.push_back(file + ": no such scene file");
      // A file that is gone or faulty also loses its cached document, so an old version cannot
      // come back later.
      if (cached != cache.end()) cache.erase(cached);
      return nullptr;
    case JsonFileStatus::Faulty:
      errors.push_back(fault);
      if (cached != cache.end()) cache.erase(cached);
      return nullptr;
    case JsonFileStatus::Read:
      break;
  }
  const size_t textHash = std::hash<std::string_view>()(text);
  if (cached != cache.end() && cached->second.textHash == textHash) {
    // The same text under a new stamp, as after a file is saved unchanged: the entry takes the
    // stamp over, so later loads can compare stamps alone once it has settled.
    cached->second.stamp = stamp;
    cached->second.settled = settledStamp(stamp);
    return cached->second.document;
  }
  auto document = std::make_shared<nlohmann::json>();
  if (!parseJson(text, file, *document, fault)) {
    errors.push_back(fault);
    if (cached != cache.end()) cache.erase(cached);
    return nullptr;
  }
  cache[file] = {stamp, settledStamp(stamp), textHash, document};
  return document;
}

}  // namespace

bool Engine::performLoad(const std::string& name, LoadMode mode) {
  std::string file;
  std::vector<std::string> errors;
  SceneBuilder builder(*this);
  // The new scene is built completely before the old ones are touched, so a fault in its file
  // leaves the running game as it was.
  if (auto document = sceneDocument(*sceneDocuments_, options_.scenesFolder, name, file, errors))
    builder.buildScene(*document, file);
  for (auto& e : builder.errors()) errors.push_back(e);
  if (!errors.empty()) {
    logError("scene \"" + printable(name) + "\" not loaded: " + std::to_string(errors.size()) +
             " fault(s)");
    for (auto& e : errors) logError(e);
    return false;
  }
  std::vector<GameObject*> roots = builder.roots();
  if (mode == LoadMode::Single) {
    std::vector<GameObject*> old;
    for (auto& scene : scenes_)
      if (!scene->persistent)
        for (GameObject* root : scene->roots()) old.push_back(root);
    // The old roots from all scenes are gathered first and torn down before any is freed, so
    // callbacks can still reach objects in the other scenes that are leaving.
    for (GameObject* root : old) tearDown(*root);
    deleteObjects(old);
    std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return !s->persistent; });
    worldChanged();
    // It pointed at a scene just erased; the new scene takes its place below.
    activeScene_ = nullptr;
    if (!flushing_) compactDestroyQueue(0);  // a flush under way reads the queue by place
  }
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->handle = nextSceneHandle_++;
  Scene& loaded = *scene;
  scenes_.push_back(std::move(scene));
  // An additive load leaves the active scene alone, unless there is none.
  if (mode == LoadMode::Single || !activeScene_) activeScene_ = &loaded;
  takeObjects(builder);
  // All roots are adopted before the first one is activated, so an onCreated can find objects
  // under roots that come later in the file.
  for (GameObject* root : roots) adoptRoot(*root, loaded);
  for (GameObject* root : roots)
    if (root->live_) refreshActivation(*root);
  store_->Flush();
  // Listeners hear of the scene after its onCreated and onActive calls but before any
  // onFirstFrame, which waits for the next pass over the start queue. A failed load does not get
  // here.
  sceneLoadedListeners_.call(loaded, mode);
  return true;
}

void Engine::unloadScene(const std::string& name) {
  Scene* scene = findScene(name);
  // Acts at once, not at the end of the frame, so the caller must not belong to the scene it
  // unloads.
  if (!scene || scene->persistent) return;
  RunningScope running(this);
  std::vector<GameObject*> roots = scene->roots();
  for (GameObject* root : roots) tearDown(*root);
  deleteObjects(roots);
  if (activeScene_ == scene) activeScene_ = nullptr;
  std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
  worldChanged();
  if (!activeScene_) {
    auto loaded = loadedScenes();
    // The oldest scene still loaded becomes active. With none left, new objects without a parent
    // go to the persistent scene.
    activeScene_ = loaded.empty() ? nullptr : loaded.front();
  }
}

Scene* Engine::findScene(const std::string& name) {
  // The same scene can be loaded additively more than once; the one loaded first is returned.
  for (auto& scene : scenes_)
    if (scene->name == name && !scene->persistent) return scene.get();
  return nullptr;
}

std::vector<Scene*> Engine::loadedScenes() {
  std::vector<Scene*> out;
  for (auto& scene : scenes_)
    if (!scene->persistent) out.push_back(scene.get());
  return out;
}

int Engine::addSceneLoadedListener(std::function<void(Scene&, LoadMode)> listener) {
  return sceneLoadedListeners_.add(std::move(listener));
}

void Engine::removeSceneLoadedListener(int id) { sceneLoadedListeners_.remove(id); }

std::vector<std::string> Engine::validateScene(const std::string& name, const Inspect& inspect) {
  std::string file;
  std::vector<std::string> errors;
  auto document = sceneDocument(*sceneDocuments_, options_.scenesFolder, name, file, errors);
  if (!document) return errors;
  // The objects are built but never taken over or adopted. They are not live, so their lifecycle
  // callbacks do not run, and they go with the builder: `inspect` must not keep pointers to them.
  // An empty result means no faults.
  SceneBuilder builder(*this);
  builder.buildScene(*document, file);
  if (builder.errors().empty() && inspect) inspect(builder.roots(), file);
  return builder.errors();
}

std::vector<std::string> Engine::validateTemplate(const std::string& name, const Inspect& inspect) {
  std::vector<std::string> errors;
  const ObjectTemplate* objectTemplate = findTemplate(name, &errors);
  if (!objectTemplate) return errors;
  SceneBuilder builder(*this);
  GameObject* root = builder.buildObject(objectTemplate->data, objectTemplate->file);
  // As with scenes, the built tree lasts only until this function returns. The template itself
  // stays cached for later instantiation.
  if (root && builder.errors().empty() && inspect) inspect({root}, objectTemplate->file);
  return builder.errors();
}

}  // namespace engine
