#pragma once
// The facade that a level's scene events call for what a mission needs. Here: completing the
// level when it is skipped.
#include "engine/object/component.h"

namespace Mowl {

class InstanceManager : public engine::Component {
 public:
  static InstanceManager* Instance();

  void SkipLevel();  // completes the level: LevelManager._LevelComplete

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Mowl
