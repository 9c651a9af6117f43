#pragma once
// Runs the live IK solvers and hand posers once a frame after animation (the solvers first, so
// the fingers pose in the solved hands), and undoes them before the next frame's animation.
#include <vector>

#include "engine/engine.h"
#include "engine/object/ref.h"

namespace engine {

class FullBodyIK;
class HandPoser;

class IkPass : public System {
 public:
  explicit IkPass(Engine&) {}
  void add(FullBodyIK& solver);
  void remove(FullBodyIK& solver);
  void add(HandPoser& poser);
  void remove(HandPoser& poser);

  void beginFrame() override;
  void lateFrame() override;

 private:
  std::vector<Ref<FullBodyIK>> solvers_;
  std::vector<Ref<HandPoser>> posers_;
};

}  // namespace engine
