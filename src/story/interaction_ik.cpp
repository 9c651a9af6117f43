/*
 * Grips and releases the object through one switch, _SetIK, which attaches or detaches it first
 * and then sets the hand effectors and finger posers. onCreated stores the world pose and makes
 * sure there is an attacher, so it must run before a grip; onFirstFrame grips at once unless
 * Manual is set. Reset is a release followed by a return to the stored pose.
 */
#include "story/interaction_ik.h"

#include "engine/animation/ik/full_body_ik.h"
#include "engine/animation/ik/hand_poser.h"
#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "story/game_manager.h"
#include "story/ik_make_child.h"

namespace Mowl {

namespace {
// The player's solver: the shown body's first, else a hidden one (a body about to be shown).
engine::FullBodyIK* playerSolver() {
  auto* session = GameManager::Instance();
  engine::GameObject* player = session ? session->playerObject() : nullptr;
  if (!player) return nullptr;
  if (auto* shown = player->getComponentInChildren<engine::FullBodyIK>()) return shown;
  return player->getComponentInChildren<engine::FullBodyIK>(true);
}

// Writes only the weights its flags select, so with `rotation` false the effector keeps the
// rotation weight it had. On release the target stays assigned, and the zero weight is what ends
// its pull.
void grip(engine::IKEffector& effector, engine::Transform& target, bool position, bool rotation,
          float weight) {
  effector.target = &target.gameObject();
  if (position) effector.positionWeight = weight;
  if (rotation) effector.rotationWeight = weight;
}

void pose(engine::HandPoser* poser, engine::Transform* source, bool state) {
  if (!poser) return;
  poser->poseRoot = state && source ? &source->gameObject() : nullptr;
  poser->setEnabled(state);
}
}  // namespace

void InteractionIK::onCreated() {
  DefaultPos = transform().position();
  DefaultRot = transform().rotation();
  if (!makeChild) makeChild = gameObject().getComponent<IK_MakeChild>();
  // An attacher made here has both attach flags off, so a grip gives the object no new parent but
  // still zeroes its local pose.
  if (!makeChild) makeChild = gameObject().addComponent<IK_MakeChild>();
}

void InteractionIK::onFirstFrame() {
  if (!Manual) _SetIK(true);
}

void InteractionIK::_SetIK(bool state) {
  // A solver found once stays in Body, so the release acts on the same body as the grip; the
  // lookup runs again only when Body is empty.
  if (isPlayer && !Body) Body = playerSolver();
  if (makeChild) makeChild->_MakeChild(state);
  const float weight = state ? 1.0f : 0.0f;
  if (engine::FullBodyIK* body = Body.get()) {
    if (leftHand) grip(body->leftHand, *leftHand, effectPosition, effectRotation, weight);
    if (rightHand) grip(body->rightHand, *rightHand, effectPosition, effectRotation, weight);
  } else if (leftHand || rightHand) {
    engine::debugLog("InteractionIK on \"" + gameObject().path() + "\": no body to grip with");
  }
  pose(leftHandPoser.get(), leftHandPoseTransform, state);
  pose(rightHandPoser.get(), rightHandPoseTransform, state);
}

void InteractionIK::Reset() {
  // The release comes first because it clears the parent; an object still attached would be
  // carried away from the restored pose by the player's next move.
  _SetIK(false);
  transform().setPosition(DefaultPos);
  transform().setRotation(DefaultRot);
}

}  // namespace Mowl
