/*
 * Hands out inactive copies of a template and takes them back, keeping each pool's copies parked
 * under a holder object in the scene. Lookups by name go through live, which first forgets a pool
 * whose holder is gone and copies that were destroyed. spawn reuses a free copy or asks grow for
 * one, and release searches the pools for the object it is given.
 */
#include "engine/scene/object_pools.h"

#include "engine/core/log.h"
#include "engine/engine.h"

namespace engine {

// May erase the pool, so call it before taking references into the map. Copies in the returned
// pool are non-null, which spawn and activeCount rely on when they dereference them.
ObjectPools::Pool* ObjectPools::live(const std::string& name) {
  auto it = pools_.find(name);
  if (it == pools_.end()) return nullptr;
  if (!it->second.holder) {  // its scene went away
    pools_.erase(it);
    return nullptr;
  }
  std::erase_if(it->second.items, [](const Ref<GameObject>& item) { return !item; });
  return &it->second;
}

bool ObjectPools::create(const std::string& name, const ObjectTemplate& objectTemplate,
                         int initialSize) {
  if (live(name)) return true;
  if (initialSize < 0 || initialSize > kMaxSize) {
    logError("pool \"" + name + "\": an initial size of " + std::to_string(initialSize) +
             " is not in 0.." + std::to_string(kMaxSize));
    return false;
  }
  Pool pool;
  pool.objectTemplate = &objectTemplate;
  pool.holder = engine_.createObject("Pool " + name);
  auto& stored = pools_[name] = std::move(pool);
  for (int i = 0; i < initialSize; ++i)
    if (!grow(name, stored)) return false;
  return true;
}

bool ObjectPools::exists(const std::string& name) { return live(name) != nullptr; }

GameObject* ObjectPools::grow(const std::string& name, Pool& pool) {
  // saidFull keeps a full pool from logging on every spawn.
  if (pool.items.size() >= static_cast<size_t>(kMaxSize)) {
    if (!pool.saidFull)
      logWarning("pool \"" + name + "\" is full (" + std::to_string(kMaxSize) +
                 " copies): no more are made");
    pool.saidFull = true;
    return nullptr;
  }
  GameObject* item = engine_.instantiate(*pool.objectTemplate, &pool.holder->transform());
  if (!item) return nullptr;
  item->setActive(false);
  pool.items.emplace_back(item);
  return item;
}

GameObject* ObjectPools::spawn(const std::string& name, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  Pool* pool = live(name);
  if (!pool) {
    logWarning("pool \"" + name + "\" does not exist");
    return nullptr;
  }
  GameObject* item = nullptr;
  // Free means inactive, so a copy that was switched off without release is reused too. One queued
  // for destruction is passed over, as it is about to go.
  for (auto& candidate : pool->items)
    if (!candidate->activeSelf() && !candidate->isDestroyQueued()) {
      item = candidate.get();
      break;
    }
  if (!item) item = grow(name, *pool);
  if (!item) return nullptr;
  // Parent and pose are set before activation, so code that runs on activation finds the copy in
  // its place.
  item->transform().setParent(parent ? parent : &pool->holder->transform(), false);
  item->transform().setPosition(position);
  item->transform().setRotation(rotation);
  item->setActive(true);
  return item;
}

void ObjectPools::release(GameObject* object) {
  if (!object) return;
  for (auto& [name, pool] : pools_)
    for (auto& item : pool.items)
      if (item.get() == object) {
        object->setActive(false);
        if (pool.holder) object->transform().setParent(&pool.holder->transform(), false);
        return;
      }
  engine_.destroy(object);  // not from a pool: nothing to return it to
}

void ObjectPools::releaseAll(const std::string& name) {
  // Copies already inactive go through release as well, which puts them back under the holder.
  if (Pool* pool = live(name))
    for (auto& item : pool->items) release(item.get());
}

int ObjectPools::size(const std::string& name) {
  Pool* pool = live(name);
  return pool ? static_cast<int>(pool->items.size()) : 0;
}

int ObjectPools::activeCount(const std::string& name) {
  Pool* pool = live(name);
  int n = 0;
  if (pool)
    for (auto& item : pool->items) n += item->activeSelf();
  return n;
}

}  // namespace engine
