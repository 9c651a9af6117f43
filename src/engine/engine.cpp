#include "engine/engine.h"

#include <algorithm>

#include "engine/core/file_names.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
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
  static std::vector<Engine*> engines;
  return engines;
}
// The engine running game code now (a frame, a load, its teardown), whichever is newest: game
// code that reaches its state through current() then finds its own engine's.
Engine* g_running = nullptr;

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
    : options_(std::move(options)), random_(options_.seed), routines_(time_) {
  registerEngineTypes();
  if (options_.clock) {
    clock_ = options_.clock;
  } else {
    ownedClock_ = std::make_unique<SystemClock>();
    clock_ = ownedClock_.get();
  }
  lastRealSeconds_ = clock_->realSeconds();
  store_ = std::make_unique<KeyValueStore>(options_.storePath,
                                           [](const std::string& message) { logError(message); });
  pools_ = std::make_unique<ObjectPools>(*this);
  auto persistent = std::make_unique<Scene>();
  persistent->name = "Persistent";
  persistent->persistent = true;
  persistent->handle = nextSceneHandle_++;
  scenes_.push_back(std::move(persistent));
  for (const auto& fault : assets_.load(options_.scenesFolder + "/assets")) logError(fault);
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
  if (g_running == this) g_running = nullptr;
}

void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  RunningScope running(this);
  std::vector<GameObject*> roots;
  for (auto& scene : scenes_)
    for (GameObject* root : scene->roots_) roots.push_back(root);
  for (GameObject* root : roots) tearDown(*root);
  deleteObjects(roots);
  store_->Flush();
}

// ---------------------------------------------------------------- frame

void Engine::step() {
  RunningScope running(this);
  inFrame_ = true;
  const double now = clock_->realSeconds();
  const double realDelta = std::max(0.0, now - lastRealSeconds_);
  lastRealSeconds_ = now;
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  time_.unscaledTime += realDelta;
  const float capped = std::min(static_cast<float>(realDelta), time_.maximumDeltaTime);
  const float gameDelta = capped * time_.timeScale;
  time_.time += gameDelta;
  ++time_.frameCount;
  store_->setNow(now);

  input_.beginFrame();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->beginFrame();
  runPendingStarts();

  physicsAccumulator_ += gameDelta;
  int steps = 0;
  while (physicsAccumulator_ >= time_.fixedDeltaTime - 1e-7 && steps < 8) {
    physicsAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.inPhysicsStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    for (size_t i = 0; i < updatables_.size(); ++i) {
      Component* c = updatables_[i];
      if (c && c->running_ && c->started_) c->onPhysicsStep();
    }
    for (size_t i = 0; i < systemOrder_.size(); ++i)
      systemOrder_[i]->physicsStep(time_.fixedDeltaTime);
    time_.inPhysicsStep = false;
  }
  if (steps == 8) physicsAccumulator_ = 0;  // a long stall: do not try to catch up forever
  time_.deltaTime = gameDelta;

  runPendingStarts();
  for (size_t i = 0; i < updatables_.size(); ++i) {
    Component* c = updatables_[i];
    if (c && c->running_ && c->started_) c->onFrame();
  }
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->frame();
  routines_.tick();
  for (size_t i = 0; i < updatables_.size(); ++i) {
    Component* c = updatables_[i];
    if (c && c->running_ && c->started_) c->onLateFrame();
  }
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->lateFrame();
  endFrame();
  inFrame_ = false;
}

void Engine::runPendingStarts() {
  // Starts can queue more starts (objects made in onFirstFrame): run until none is left.
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
      Component* c = ref.get();
      if (!c) continue;
      c->startQueued_ = false;
      if (!c->running_ || c->started_) continue;
      c->started_ = true;
      c->onFirstFrame();
    }
  }
}

void Engine::endFrame() {
  flushDestroyed();
  while (!pendingLoads_.empty()) {
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    std::vector<PendingLoad> later;
    for (auto& load : loads) {
      if (load.handle && time_.frameCount < load.handle->readyFrame) {
        load.handle->progress = 0.9f;
        later.push_back(std::move(load));
        continue;
      }
      const bool ok = performLoad(load.name, load.mode);
      if (load.handle) {
        load.handle->done = true;
        load.handle->failed = !ok;
        load.handle->progress = 1.0f;
      }
    }
    flushDestroyed();
    for (auto& l : later) pendingLoads_.push_back(std::move(l));
    if (!later.empty()) break;
  }
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->endFrame();
  store_->flushIfDue(1.0);
}

void Engine::setFocus(bool hasFocus) {
  if (focus_ == hasFocus) return;
  RunningScope running(this);
  focus_ = hasFocus;
  if (!hasFocus) store_->Flush();
  for (size_t i = 0; i < updatables_.size(); ++i) {
    Component* c = updatables_[i];
    if (c && c->running_) c->onFocus(hasFocus);
  }
}

// ---------------------------------------------------------------- lifecycle

void Engine::refreshActivation(GameObject& root) {
  std::vector<GameObject*> tree;
  collectTree(root, tree);
  std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
  for (auto& ref : refs) {
    GameObject* object = ref.get();
    if (!object) continue;
    for (size_t i = 0; i < object->components_.size(); ++i)
      refreshComponent(*object->components_[i]);
  }
}

void Engine::refreshComponent(Component& c) {
  GameObject& owner = *c.owner_;
  auto objectLive = [&] {
    return owner.live_ && !owner.destroyQueued_ && !c.destroyQueued_ && owner.activeInHierarchy();
  };
  if (objectLive() && !c.created_) {
    c.created_ = true;
    c.onCreated();
  }
  const bool want = objectLive() && c.enabled_ && c.created_;
  if (want && !c.running_) {
    c.running_ = true;
    if (std::find(updatables_.begin(), updatables_.end(), &c) == updatables_.end())
      updatables_.push_back(&c);
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.emplace_back(&c);
    }
    c.onActive();
  } else if (!want && c.running_) {
    c.running_ = false;
    routines_.stopAll(&c);
    c.onInactive();
  }
}

int Engine::liveComponentCount() const {
  int n = 0;
  for (Component* c : updatables_) n += c && c->running_;
  return n;
}

void Engine::compactUpdatables() {
  std::erase_if(updatables_, [](Component* c) { return !c || !c->running_; });
}

void Engine::tearDown(GameObject& root) {
  std::vector<GameObject*> tree;
  collectTree(root, tree);
  for (GameObject* object : tree) object->destroyQueued_ = true;
  for (GameObject* object : tree)
    for (auto& c : object->components_) refreshComponent(*c);
  for (GameObject* object : tree)
    for (auto& c : object->components_) {
      routines_.stopAll(c.get());
      if (c->created_) {
        c->created_ = false;  // onDestroyed once
        c->onDestroyed();
      }
    }
}

void Engine::deleteObjects(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> doomed;
  for (GameObject* root : roots) {
    detachRoot(*root);
    if (Transform* parent = root->transform().parent()) {
      std::erase(parent->children_, &root->transform());
      root->transform().parent_ = nullptr;
    }
    collectTree(*root, doomed);
  }
  for (GameObject* object : doomed)
    for (auto& c : object->components_) {
      c->running_ = false;
      routines_.stopAll(c.get());
    }
  compactUpdatables();
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& object) {
    return std::find(doomed.begin(), doomed.end(), object.get()) != doomed.end();
  });
}

void Engine::destroy(GameObject* object) {
  if (!object || object->destroyQueued_) return;
  object->destroyQueued_ = true;
  destroyQueue_.emplace_back(object);
}

void Engine::destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  component->destroyQueued_ = true;
  componentDestroyQueue_.emplace_back(component);
}

void Engine::destroyImmediate(GameObject* object) {
  if (!object) return;
  tearDown(*object);
  deleteObjects({object});
}

void Engine::flushDestroyed() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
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
      c->running_ = false;
      compactUpdatables();
      auto& list = c->owner_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<GameObject*> roots;
    for (auto& ref : objects)
      if (GameObject* object = ref.get()) {
        tearDown(*object);
        roots.push_back(object);
      }
    // A child destroyed together with its parent goes with the parent's tree.
    std::vector<GameObject*> top;
    for (GameObject* r : roots) {
      bool nested = false;
      for (GameObject* other : roots)
        if (other != r && r->transform().isChildOf(other->transform())) nested = true;
      if (!nested) top.push_back(r);
    }
    deleteObjects(top);
  }
}

// ---------------------------------------------------------------- objects

void Engine::adoptRoot(GameObject& root, Scene& scene) {
  std::vector<GameObject*> tree;
  collectTree(root, tree);
  for (GameObject* object : tree) {
    object->scene_ = &scene;
    object->live_ = true;
  }
  if (!root.transform().parent()) scene.roots_.push_back(&root);
}

void Engine::detachRoot(GameObject& root) {
  for (auto& scene : scenes_) std::erase(scene->roots_, &root);
}

void Engine::rootsChanged(GameObject& object) {
  if (!object.live_) return;
  detachRoot(object);
  if (!object.transform().parent() && object.scene_) object.scene_->roots_.push_back(&object);
}

GameObject* Engine::createObject(const std::string& name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, name));
  GameObject* object = objects_.back().get();
  Scene* scene = parent ? parent->gameObject().scene() : activeScene_;
  if (!scene) scene = &persistentScene();
  adoptRoot(*object, *scene);
  if (parent) object->transform().setParent(parent, false);
  return object;
}

const ObjectTemplate* Engine::findTemplate(const std::string& name,
                                           std::vector<std::string>* errors) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second.get();
  auto fail = [&](const std::string& message) {
    if (errors) errors->push_back(message);
    return nullptr;
  };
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
  for (auto& object : builder.takeObjects()) objects_.push_back(std::move(object));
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
  detachRoot(*root);
  adoptRoot(*root, persistentScene());
}

void Engine::visit(bool includeInactive, const std::function<bool(Component&)>& visitor) {
  std::function<bool(GameObject&)> walk = [&](GameObject& object) {
    if (object.destroyQueued_) return false;
    if (!includeInactive && !object.activeInHierarchy()) return false;
    for (auto& c : object.components_)
      if (!c->destroyQueued_ && visitor(*c)) return true;
    for (Transform* child : object.transform().children())
      if (walk(child->gameObject())) return true;
    return false;
  };
  for (auto& scene : scenes_)
    for (GameObject* root : std::vector<GameObject*>(scene->roots_))
      if (walk(*root)) return;
}

Component* Engine::findFirst(const TypeInfo& type, bool includeInactive) {
  Component* found = nullptr;
  visit(includeInactive, [&](Component& c) {
    if (type.matches && type.matches(c)) found = &c;
    return found != nullptr;
  });
  return found;
}

GameObject* Engine::findWithTag(const std::string& tag) {
  auto all = findAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (auto& scene : scenes_)
    for (GameObject* root : scene->roots_) {
      std::vector<GameObject*> tree;
      collectTree(*root, tree);
      for (GameObject* o : tree)
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyQueued_) out.push_back(o);
    }
  return out;
}

GameObject* Engine::findByPath(const std::string& fullPath) {
  std::string sceneName, path = fullPath;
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
      if (root->name == first && !root->destroyQueued_) {
        GameObject* found = rest.empty() ? root : root->findChild(rest);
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
  handle->readyFrame = time_.frameCount + 1;
  pendingLoads_.push_back({name, mode, handle});
  return handle;
}

bool Engine::loadSceneNow(const std::string& name, LoadMode mode) {
  RunningScope running(this);
  const bool ok = performLoad(name, mode);
  flushDestroyed();
  return ok;
}

namespace {
bool readSceneFile(const std::string& folder, const std::string& name, nlohmann::json& out,
                   std::string& file, std::vector<std::string>& errors) {
  if (const std::string fault = fileNameFault(name); !fault.empty()) {
    errors.push_back("bad scene name \"" + printable(name) + "\": " + fault);
    return false;
  }
  file = folder + "/" + name + ".json";
  std::string fault;
  switch (readJsonFile(file, out, fault)) {
    case JsonFileStatus::Missing:
      errors.push_back(file + ": no such scene file");
      return false;
    case JsonFileStatus::Faulty:
      errors.push_back(fault);
      return false;
    case JsonFileStatus::Read:
      break;
  }
  return true;
}
}  // namespace

bool Engine::performLoad(const std::string& name, LoadMode mode) {
  nlohmann::json document;
  std::string file;
  std::vector<std::string> errors;
  SceneBuilder builder(*this);
  if (readSceneFile(options_.scenesFolder, name, document, file, errors))
    builder.buildScene(document, file);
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
        for (GameObject* root : scene->roots_) old.push_back(root);
    for (GameObject* root : old) tearDown(*root);
    deleteObjects(old);
    std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return !s->persistent; });
    activeScene_ = nullptr;
    std::erase_if(destroyQueue_, [](const Ref<GameObject>& r) { return !r; });
  }
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->handle = nextSceneHandle_++;
  Scene& loaded = *scene;
  scenes_.push_back(std::move(scene));
  if (mode == LoadMode::Single || !activeScene_) activeScene_ = &loaded;
  for (auto& object : builder.takeObjects()) objects_.push_back(std::move(object));
  for (GameObject* root : roots) adoptRoot(*root, loaded);
  for (GameObject* root : roots)
    if (root->live_) refreshActivation(*root);
  store_->Flush();
  sceneLoadedListeners_.call(loaded, mode);
  return true;
}

void Engine::unloadScene(const std::string& name) {
  Scene* scene = findScene(name);
  if (!scene || scene->persistent) return;
  RunningScope running(this);
  std::vector<GameObject*> roots = scene->roots_;
  for (GameObject* root : roots) tearDown(*root);
  deleteObjects(roots);
  if (activeScene_ == scene) activeScene_ = nullptr;
  std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
  if (!activeScene_) {
    auto loaded = loadedScenes();
    activeScene_ = loaded.empty() ? nullptr : loaded.front();
  }
}

Scene* Engine::findScene(const std::string& name) {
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
  nlohmann::json document;
  std::string file;
  std::vector<std::string> errors;
  if (!readSceneFile(options_.scenesFolder, name, document, file, errors)) return errors;
  SceneBuilder builder(*this);
  builder.buildScene(document, file);
  if (builder.errors().empty() && inspect) inspect(builder.roots(), file);
  return builder.errors();
}

std::vector<std::string> Engine::validateTemplate(const std::string& name, const Inspect& inspect) {
  std::vector<std::string> errors;
  const ObjectTemplate* objectTemplate = findTemplate(name, &errors);
  if (!objectTemplate) return errors;
  SceneBuilder builder(*this);
  GameObject* root = builder.buildObject(objectTemplate->data, objectTemplate->file);
  if (root && builder.errors().empty() && inspect) inspect({root}, objectTemplate->file);
  return builder.errors();
}

}  // namespace engine
