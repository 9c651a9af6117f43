#pragma once
// The story managers' accessor: the registered instance; else the live one among the loaded
// scenes; else a new scene object carrying one, so a story scene also runs without it. A second
// instance in the scenes gives way: it does nothing and removes its object on its first frame.
#include <string>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace Mowl {

template <class T>
T* sessionInstance(engine::Ref<T>& slot, const std::string& objectName) {
  if (T* live = slot.get(); live && !live->gameObject().isDestroyQueued()) return live;
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return nullptr;
  for (T* found : engine->findAll<T>()) {
    if (found->gameObject().isDestroyQueued()) continue;
    slot = found;
    return found;
  }
  slot = engine->createObject(objectName)->addComponent<T>();
  return slot.get();
}

// Called when an instance is created: true when it takes the slot, false for a duplicate.
template <class T>
bool claimSessionInstance(engine::Ref<T>& slot, T& self) {
  T* other = slot.get();
  if (other && other != &self && !other->gameObject().isDestroyQueued()) return false;
  slot = &self;
  return true;
}

}  // namespace Mowl
