#pragma once
// A loaded scene: its name and its root objects in order.
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadMode { Single, Additive };

class Scene {
 public:
  std::string name;
  int handle = 0;
  bool persistent = false;  // holds the objects that survive scene loads
  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* findRoot(const std::string& rootName) const;

 private:
  friend class Engine;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
