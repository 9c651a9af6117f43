/*
 * Gives other code one session-wide way to the camera brain, and destroys on its first frame an
 * instance that lost the claim.
 */
#include "story/camera_manager.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "story/session_singleton.h"

namespace Mowl {

CameraManager* CameraManager::Instance() { return sessionInstance<CameraManager>("CameraManager"); }

void CameraManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void CameraManager::onFirstFrame() {
  if (duplicate_) engine().destroy(&gameObject());
}

}  // namespace Mowl
