#pragma once
// Holds the camera rig's brain for the scripted shots: cutscenes bind their camera track to it
// and camera focus shots take its default blend.
#include "engine/object/component.h"

namespace engine {
class CameraBrain;
}

namespace Mowl {

class CameraManager : public engine::Component {
 public:
  static CameraManager* Instance();

  engine::CameraBrain* brain = nullptr;  // on the level's camera

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Mowl
