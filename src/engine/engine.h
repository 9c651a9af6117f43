#pragma once
// One running game: the clock, frame time, the objects and scenes, routines, the store, input
// and the systems modules add (physics, UI, tweens). The frame:
//   input -> first-frame calls -> physics steps (onPhysicsStep, simulation, contacts)
//   -> onFrame -> systems' frame -> routines -> onLateFrame -> end of frame (deferred destroys,
//   scene loads, store flush when due).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/listener_list.h"
#include "engine/core/random.h"
#include "engine/core/slot_table.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/object/component.h"
#include "engine/object/component_index.h"
#include "engine/object/game_object.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/asset_catalog.h"
#include "engine/scene/object_pools.h"
#include "engine/scene/scene.h"

namespace engine {

class KeyValueStore;
class ObjectPools;
class SceneBuilder;
class ObjectTemplate;
struct SceneDocuments;
struct TypeInfo;

// A module's per-frame hooks (physics world, UI event system, tweens...).
class System {
 public:
  virtual ~System() = default;
  virtual void beginFrame() {}
  virtual void physicsStep(float /*step*/) {}
  virtual void frame() {}
  virtual void lateFrame() {}
  virtual void endFrame() {}
};

struct EngineOptions {
  std::string scenesFolder = "scenes";
  std::string storePath;   // empty: an in-memory store
  Clock* clock = nullptr;  // not owned; null: the system clock
  uint64_t seed = 1;
  bool developer = false;  // the developer's tools (level skipping) are on screen
};

// A scene load that completes on a later frame.
struct SceneLoad {
  std::string name;
  LoadMode mode = LoadMode::Single;
  bool done = false;
  bool failed = false;
  float progress = 0;
  int64_t readyFrame = 0;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of the running game: the one running a frame, a scene load or its own teardown
  // now, else the newest one still alive; null when none is.
  static Engine* current();

  Clock& clock() { return *clock_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  KeyValueStore& store() { return *store_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }
  AssetCatalog& assets() { return assets_; }
  ObjectPools& pools() { return *pools_; }
  // The game's state kept by this engine: one T, made on first use (engine/singleton.h).
  template <class T>
  T& slot() {
    return slots_.get<T>();
  }
  const std::string& scenesFolder() const { return options_.scenesFolder; }
  bool developer() const { return options_.developer; }
  uint64_t seed() const { return options_.seed; }  // the run's seed

  // Frames. `step` reads the clock for the frame's real delta.
  void step();
  void setFocus(bool hasFocus);
  bool hasFocus() const { return focus_; }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Destroys every object (with callbacks) and flushes the store. Also done by the destructor.
  void shutdown();

  // Objects.
  GameObject* createObject(const std::string& name, Transform* parent = nullptr);
  GameObject* instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
  GameObject* instantiate(const std::string& templateName, Transform* parent = nullptr);
  // Loads (once) scenes/templates/NAME.json; null with `errors` filled when missing or bad.
  const ObjectTemplate* findTemplate(const std::string& name,
                                     std::vector<std::string>* errors = nullptr);
  // At the end of this frame (or of the next one, when asked between frames).
  void destroy(GameObject* object);
  void destroy(Component* component);
  void destroyImmediate(GameObject* object);
  void dontDestroyOnLoad(GameObject* object);

  // The first / every component of type T (or derived) in the loaded scenes, in hierarchy order
  // (scenes as loaded, the persistent one first; parents before children); only on active
  // objects unless `includeInactive`, never one on its way out.
  template <class T>
  T* findFirst(bool includeInactive = false) {
    std::vector<Component*> found = findMatching(queryOf<T>(), includeInactive, true);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
  }
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : findMatching(queryOf<T>(), includeInactive, false))
      out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  Component* findFirst(const TypeInfo& type, bool includeInactive = false);
  GameObject* findWithTag(const std::string& tag);
  std::vector<GameObject*> findAllWithTag(const std::string& tag);
  // "[Scene:]Root/Child/..." in the loaded scenes (inactive objects included).
  GameObject* findByPath(const std::string& path);

  // Scenes.
  // Loads at the end of this frame (or of the next one, when asked between frames); the current
  // scenes stay if the new one has faults.
  void loadScene(const std::string& name, LoadMode mode = LoadMode::Single);
  std::shared_ptr<SceneLoad> loadSceneInBackground(const std::string& name,
                                                   LoadMode mode = LoadMode::Additive);
  // Loads at once (start-up, tools, tests); false when the scene has faults (logged).
  bool loadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);
  void unloadScene(const std::string& name);
  Scene* activeScene() { return activeScene_; }
  void setActiveScene(Scene* scene) { activeScene_ = scene; }
  Scene* findScene(const std::string& name);
  std::vector<Scene*> loadedScenes();  // without the persistent scene
  Scene& persistentScene() { return *scenes_.front(); }
  int addSceneLoadedListener(std::function<void(Scene&, LoadMode)> listener);
  void removeSceneLoadedListener(int id);
  // Checks a scene's data (types, fields, references) without loading it. `inspect`, when
  // given, sees the objects built from faultless data (not alive: no callback has run) and the
  // file's name, before they are dropped.
  using Inspect =
      std::function<void(const std::vector<GameObject*>& roots, const std::string& file)>;
  std::vector<std::string> validateScene(const std::string& name, const Inspect& inspect = {});
  std::vector<std::string> validateTemplate(const std::string& name, const Inspect& inspect = {});

  // Systems: one of each type, made on first use.
  template <class S>
  S& system() {
    auto it = systems_.find(typeid(S));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    systemOrder_.push_back(made.get());
    systems_.emplace(typeid(S), std::move(made));
    return ref;
  }
  template <class S>
  S* findSystem() {
    auto it = systems_.find(typeid(S));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // Lifecycle plumbing used by GameObject and Component.
  void refreshActivation(GameObject& root);
  void refreshComponent(Component& component);
  int liveComponentCount() const { return runningCount_; }
  void rootsChanged(GameObject& object);
  void indexComponent(Component& component);
  void forgetComponent(Component& component);
  void forgetQueuedDestroy(GameObject& object);  // freed while queued for destruction
  // Changes whenever a lookup could answer differently (objects made, destroyed, moved in the
  // hierarchy, switched on or off; components added or removed); caches of lookups compare it.
  uint64_t worldVersion() const { return worldVersion_; }
  void worldChanged() { ++worldVersion_; }

 private:
  friend class SceneBuilder;
  struct PendingLoad {
    std::string name;
    LoadMode mode;
    std::shared_ptr<SceneLoad> handle;
  };

  // The components of one per-frame callback, in the order they came to life. One going out
  // leaves a hole, closed when holes are the greater part and no walk is running.
  struct HookList {
    std::vector<Component*> items;
    size_t holes = 0;
    int walking = 0;
  };
  template <class T>
  const ComponentIndex::Query& queryOf() {
    return index_.query(typeid(T),
                        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }
  std::vector<Component*> findMatching(const ComponentIndex::Query& query, bool includeInactive,
                                       bool firstOnly);
  bool findable(const Component& component, bool includeInactive) const;
  void orderKey(const Component& component, std::vector<uint32_t>& key);
  void list(Component& component, uint8_t hooks);
  void unlist(Component& component, uint8_t hooks);
  template <class Call>
  void walk(int hook, Call&& call);
  void compactIfSparse(HookList& list);
  void stopRunning(Component& component);  // not running any more, without callbacks
  void runPendingStarts();
  void endFrame();
  void flushDestroyed();
  void compactDestroyQueue(size_t from);  // drops the first `from` places and the empty ones
  void deleteObjects(const std::vector<GameObject*>& roots);
  // In a pass over many objects, asks memory for the objects a few turns ahead: the farthest
  // object, a nearer one's component list and the next one's first component (each may be null).
  static void askAhead(const GameObject* far, const GameObject* nearer, const GameObject* next);
  // The same at place `i` of a pass over `count` objects, when they are many.
  static void askAhead(GameObject* const* objects, size_t i, size_t count);
  void tearDown(GameObject& root);  // callbacks of a destroyed tree, deepest state first
  bool performLoad(const std::string& name, LoadMode mode);
  void takeObjects(SceneBuilder& builder);
  void adoptRoot(GameObject& root, Scene& scene);
  void detachRoot(GameObject& root);

  EngineOptions options_;
  // First, so that it outlives every component (each leaves it as it is freed).
  ComponentIndex index_;
  HookList hooks_[kHookCount];
  int runningCount_ = 0;
  uint64_t worldVersion_ = 0;
  std::unique_ptr<Clock> ownedClock_;
  Clock* clock_ = nullptr;
  Time time_;
  Random random_;
  Input input_;
  RoutineScheduler routines_;
  AssetCatalog assets_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<ObjectPools> pools_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // with holes (null), closed in batches
  size_t objectHoles_ = 0;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  int nextSceneHandle_ = 1;
  // Plain pointers, each thing knowing its place: one freed while queued empties its place, so
  // queuing costs no lifeline.
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<PendingLoad> pendingLoads_;
  ListenerList<void(Scene&, LoadMode)> sceneLoadedListeners_;
  std::unordered_map<std::string, std::unique_ptr<ObjectTemplate>> templates_;
  std::unique_ptr<SceneDocuments> sceneDocuments_;
  std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
  std::vector<System*> systemOrder_;
  double lastRealSeconds_ = 0;
  double physicsAccumulator_ = 0;
  bool focus_ = true;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool inFrame_ = false;
  bool flushing_ = false;
  SlotTable slots_;
};

}  // namespace engine
