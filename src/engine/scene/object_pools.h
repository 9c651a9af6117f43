#pragma once
// Named pools of copies of an object template: made up front, grown on demand, handed out
// active and taken back inactive, so busy effects (coins, pops) do not allocate every time.
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/ref.h"

namespace engine {

class Engine;
class GameObject;
class ObjectTemplate;
class Transform;

class ObjectPools {
 public:
  // Copies one pool holds at most: a pool asked to start larger is refused, a full one hands out
  // nothing more, so a size or an amount from data cannot stall the game making copies.
  static constexpr int kMaxSize = 1000;

  explicit ObjectPools(Engine& engine) : engine_(engine) {}

  // Makes `initialSize` (0..kMaxSize) inactive copies under a holder object in the active scene.
  // A pool of the same name whose holder still exists is kept as it is.
  bool create(const std::string& name, const ObjectTemplate& objectTemplate, int initialSize);
  bool exists(const std::string& name);
  // An inactive copy made active at the given pose (a new copy when all are out).
  GameObject* spawn(const std::string& name, const Vec3& position = Vec3(0.0f),
                    const Quat& rotation = Quat(1, 0, 0, 0), Transform* parent = nullptr);
  // Takes a copy back: deactivated and returned under the holder.
  void release(GameObject* object);
  void releaseAll(const std::string& name);
  int size(const std::string& name);
  int activeCount(const std::string& name);

 private:
  struct Pool {
    const ObjectTemplate* objectTemplate = nullptr;
    Ref<GameObject> holder;
    std::vector<Ref<GameObject>> items;
    bool saidFull = false;
  };
  Pool* live(const std::string& name);
  GameObject* grow(const std::string& name, Pool& pool);

  Engine& engine_;
  std::map<std::string, Pool> pools_;
};

}  // namespace engine
