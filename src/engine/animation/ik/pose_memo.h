#pragma once
// The local rotations of bones as they were before a pass changed them, so the pass can put
// them back before the next frame's animation: a bone no clip moves then returns to its own pose
// instead of keeping the last solve, and a weight of 0 means the untouched pose.
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace engine {

class PoseMemo {
 public:
  void remember(Transform& bone) { saved_.emplace_back(&bone.gameObject(), bone.localRotation); }
  // Puts every remembered bone back (newest first, so a bone remembered twice ends as it was
  // first) and forgets them.
  void restore() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      if (GameObject* bone = it->first.get()) bone->transform().localRotation = it->second;
    saved_.clear();
  }
  bool empty() const { return saved_.empty(); }

 private:
  std::vector<std::pair<Ref<GameObject>, Quat>> saved_;
};

}  // namespace engine
