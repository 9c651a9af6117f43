/*
 * Finds the player at creation and, on PlayTimeline, announces itself to TimelineManager before
 * starting playback. That order matters to TimelineEvents, which takes its director from the
 * current cutscene when it becomes active.
 */
#include "story/timeline_controller.h"

#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "engine/timeline/timeline_player.h"
#include "story/camera_manager.h"
#include "story/timeline_manager.h"

namespace Mowl {

void TimelineController::onCreated() {
  if (!Director) Director = gameObject().getComponent<engine::timeline::TimelinePlayer>();
}

void TimelineController::PlayTimeline() {
  if (!Director) {
    engine::logError("\"" + gameObject().path() +
                     "\" TimelineController: no timeline player to play");
    return;
  }
  if (TimelineManager* manager = TimelineManager::Instance()) manager->currentCutscene = this;
  Director->Play();
  TimelineBindings();
}

void TimelineController::TimelineBindings() {
  if (!Director) return;
  CameraManager* cameras = CameraManager::Instance();
  // Without a camera manager the brain is null, and matching outputs are still bound, to null.
  engine::CameraBrain* brain = cameras ? cameras->brain : nullptr;
  for (const std::string& output : Director->cameraOutputs())
    if (output == "Camera") Director->bindCamera(output, brain);
}

}  // namespace Mowl
