/*
 * Moves the object under the session's player or one of the player's bones and zeroes its local
 * pose, or clears its parent and keeps its world pose. The player is read from GameManager at each
 * attach, so a changed player is picked up.
 */
#include "story/ik_make_child.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "story/game_manager.h"

namespace Mowl {

void IK_MakeChild::_MakeChild(bool state) {
  engine::Transform& self = transform();
  if (!state) {
    self.setParent(nullptr, true);
    return;
  }
  auto* session = GameManager::Instance();
  playerAnim = session ? session->player : nullptr;
  if (playerAnim && makeChild) self.setParent(&playerAnim->transform(), true);
  // Runs after the plain attach, so a bone that is found replaces the player as parent; with both
  // flags set and no such bone, the object stays on the player.
  if (playerAnim && makeChildOfBone) {
    if (engine::Transform* target = engine::humanBone(*playerAnim, bone))
      self.setParent(target, true);
    else
      engine::debugLog("IK_MakeChild on \"" + gameObject().path() + "\": the player has no " +
                       engine::humanBoneName(bone) + " bone");
  }
  if (!playerAnim && (makeChild || makeChildOfBone))
    engine::debugLog("IK_MakeChild on \"" + gameObject().path() + "\": no player to attach to");
  self.localPosition = engine::Vec3(0.0f);
  self.localRotation = engine::Quat(1, 0, 0, 0);
}

}  // namespace Mowl
