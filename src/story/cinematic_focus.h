#pragma once
// A camera focus shot: a virtual camera takes over to show something, for `focusTime` seconds
// of game time or until ended, with the controls faded out meanwhile. The brain blends in with
// `inBlend` and back with `outBlend`.
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"
#include "engine/view/virtual_camera.h"

namespace Mowl {

class CinematicFocus : public engine::Component {
 public:
  engine::CameraBrain* brain = nullptr;  // the camera manager's when left empty
  int focusTime = 5;
  bool endManually = false;
  bool controlsDisable = true;
  engine::VirtualCamera* virtualCamera = nullptr;
  int priority = 11;
  engine::CameraBlend inBlend{engine::CameraBlendStyle::Cut, 0.0f};
  engine::CameraBlend outBlend{engine::CameraBlendStyle::Cut, 0.0f};
  engine::SceneEvent OnFocusStart;
  engine::SceneEvent OnFocusEnd;

  void _SetCinematicFocus();
  void _EndCinematicFocus();

  void onFirstFrame() override;

 private:
  void fadeControls(bool in);
  engine::RoutineHandle timedEnd_;
};

}  // namespace Mowl
