#pragma once
// A loaded scene: its name and its root objects in order.
#include <cstdint>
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
  const std::vector<GameObject*>& roots() const {
    if (holes_) compact();
    return roots_;
  }
  GameObject* findRoot(const std::string& rootName) const;

 private:
  friend class Engine;
  // A root leaves a hole that is closed later, so that taking one out of thousands costs the
  // same as taking one out of ten; the order of the others stays.
  void addRoot(GameObject& root);
  void removeRoot(GameObject& root);
  void compact() const;
  void compactIfSparse() const;

  mutable std::vector<GameObject*> roots_;  // with holes (null) until compacted
  mutable size_t holes_ = 0;
};

}  // namespace engine
