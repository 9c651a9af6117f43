#pragma once
// How the game's static accessors reach their state: it is kept by the running engine
// (Engine::current()) rather than by the process, so two engines in one process never share a
// scene singleton or a mode's flags, and all of it is freed with its engine.
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace engine {

// The running engine's T, made on first use. Game state means nothing without an engine, so
// reaching it with none running is a programming fault.
template <class T>
T& currentSlot() {
  Engine* engine = Engine::current();
  if (!engine) throw std::logic_error("game state reached with no engine running");
  return engine->slot<T>();
}

// A scene singleton: the instance of component T registered with an engine.
template <class T>
class Singleton {
 public:
  static Ref<T>& slot(Engine& engine) { return engine.slot<Registered>().instance; }

  // The running engine's registered instance; null when there is none (or no engine).
  static T* get() {
    Engine* engine = Engine::current();
    return engine ? slot(*engine).get() : nullptr;
  }
  // The registered instance unless it is on its way out, else the first live T among the loaded
  // scenes, which is registered from then on; null when there is none.
  static T* find(bool includeInactive = false) {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    Ref<T>& registered = slot(*engine);
    if (T* live = registered.get(); live && !leaving(*live)) return live;
    registered = engine->findFirst<T>(includeInactive);
    return registered.get();
  }
  // find(), else a new object named `objectName` carrying a registered T.
  static T* findOrCreate(const std::string& objectName) {
    if (T* live = find()) return live;
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    T* made = engine->createObject(objectName)->addComponent<T>();
    set(*made);
    return made;
  }
  // Registers `instance` unless another one that is not on its way out already is; true when
  // `instance` holds the slot.
  static bool claim(T& instance) {
    T* other = slot(instance.engine()).get();
    if (other && other != &instance && !leaving(*other)) return false;
    set(instance);
    return true;
  }
  static void set(T& instance) { slot(instance.engine()) = &instance; }
  // Forgets `instance` if it is the registered one.
  static void clear(T& instance) {
    Ref<T>& registered = slot(instance.engine());
    if (registered.get() == &instance) registered = nullptr;
  }
  static bool leaving(const T& instance) {
    return instance.isDestroyQueued() || instance.gameObject().isDestroyQueued();
  }

 private:
  // A type of its own, so the slot is never taken for some other Ref<T> the engine keeps.
  struct Registered {
    Ref<T> instance;
  };
};

}  // namespace engine
