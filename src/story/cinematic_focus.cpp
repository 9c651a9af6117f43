/*
 * Starting a shot sets the brain's blend, switches the virtual camera's object on and fades the
 * controls out; ending it, by timer or by call, undoes this. The brain is shared, and its default
 * blend stays at `outBlend` after a shot.
 */
#include "story/cinematic_focus.h"

#include "engine/object/game_object.h"
#include "story/camera_manager.h"
#include "story/ui_manager.h"

namespace Mowl {

void CinematicFocus::onFirstFrame() {
  if (!brain)
    if (CameraManager* cameras = CameraManager::Instance()) brain = cameras->brain;
  if (virtualCamera) {
    // Kept off until the shot starts, so the camera's priority counts only while it runs.
    virtualCamera->gameObject().setActive(false);
    virtualCamera->priority = priority;
  }
}

void CinematicFocus::fadeControls(bool in) {
  if (!controlsDisable) return;
  if (UI_Manager* hud = UI_Manager::Instance()) hud->GameplayUIState(in);
}

void CinematicFocus::_SetCinematicFocus() {
  if (brain) brain->defaultBlend = inBlend;
  if (virtualCamera) virtualCamera->gameObject().setActive(true);
  fadeControls(false);
  OnFocusStart.invoke();
  // No timer is set in this mode, so the shot lasts until _EndCinematicFocus is called.
  if (endManually) return;
  // A shot started again runs its full time from now.
  stopRoutine(timedEnd_);
  timedEnd_ = invoke(focusTime, [this] {
    if (virtualCamera) virtualCamera->gameObject().setActive(false);
    if (brain) brain->defaultBlend = outBlend;
    fadeControls(true);
    OnFocusEnd.invoke();
  });
}

void CinematicFocus::_EndCinematicFocus() {
  // Without this, a shot ended early would raise OnFocusEnd a second time when its timer ran out.
  stopRoutine(timedEnd_);
  if (brain) brain->defaultBlend = outBlend;
  if (virtualCamera) virtualCamera->gameObject().setActive(false);
  OnFocusEnd.invoke();
  fadeControls(true);
}

}  // namespace Mowl
