/*
 * Keeps root objects in a vector where each root remembers its index + 1, 0 meaning none, so
 * removal needs no search. Compaction shifts the roots down in order and rewrites those numbers.
 */
#include "engine/scene/scene.h"

#include "engine/object/game_object.h"

namespace engine {

GameObject* Scene::findRoot(const std::string& rootName) const {
  for (GameObject* root : roots_)
    if (root && root->name == rootName && !root->isDestroyQueued()) return root;
  return nullptr;
}

void Scene::addRoot(GameObject& root) {
  roots_.push_back(&root);
  root.rootScene_ = this;
  root.rootSlot_ = static_cast<uint32_t>(roots_.size());
}

void Scene::removeRoot(GameObject& root) {
  if (root.rootScene_ != this || root.rootSlot_ == 0) return;
  roots_[root.rootSlot_ - 1] = nullptr;
  root.rootScene_ = nullptr;
  root.rootSlot_ = 0;
  ++holes_;  // closed at the end of the frame, or when the roots are asked for
}

// With 40 entries, 20 holes are left alone and 21 are closed; up to 16 holes are left whatever the
// size.
void Scene::compactIfSparse() const {
  if (holes_ > 16 && holes_ * 2 > roots_.size()) compact();
}

void Scene::compact() const {
  size_t kept = 0;
  for (GameObject* root : roots_)
    if (root) {
      roots_[kept++] = root;
      root->rootSlot_ = static_cast<uint32_t>(kept);
    }
  roots_.resize(kept);
  holes_ = 0;
}

}  // namespace engine
