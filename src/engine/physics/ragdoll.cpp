/*
 * Turns an animated character into loose, jointed bodies in one call. Release quiets the animator
 * and the object's own colliders, orders the usable parts by their depth in the tree, then gives
 * each bone a collider, a body and, where a listed bone lies above it, a joint. The list of bodies
 * made so far ties this together: a part finds the body to hang from there because shallower bones
 * were handled first.
 */
#include "engine/physics/ragdoll.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

namespace {

// Counts the parents above, 0 for a root, so an ancestor's depth is smaller than its descendants'.
int depthOf(const Transform& transform) {
  int depth = 0;
  for (const Transform* at = transform.parent(); at; at = at->parent()) ++depth;
  return depth;
}

void addShape(GameObject& bone, const RagdollPart& part) {
  switch (part.shape) {
    case PartShape::Box: {
      auto* box = bone.addComponent<BoxCollider>();
      box->size = part.size;
      box->center = part.center;
      break;
    }
    case PartShape::Sphere: {
      auto* sphere = bone.addComponent<SphereCollider>();
      sphere->radius = part.size.x;
      sphere->center = part.center;
      break;
    }
    case PartShape::Capsule: {
      auto* capsule = bone.addComponent<CapsuleCollider>();
      capsule->radius = part.size.x;
      // The height includes both caps, so it is held to at least two radii: radius 0.2 with length
      // 0.3 gives 0.4, a ball.
      capsule->height = std::max(part.size.y, 2 * part.size.x);
      capsule->direction = 1;
      capsule->center = part.center;
      break;
    }
  }
}

}  // namespace

void Ragdoll::Release() {
  if (released_) return;
  released_ = true;
  Animator* driver = animator ? animator.get() : gameObject().getComponent<Animator>();
  if (driver) driver->setEnabled(false);
  // Done before the parts get their shapes, so a collider added below to this same object stays
  // enabled.
  for (const auto& component : gameObject().components())
    if (auto* collider = dynamic_cast<Collider*>(component.get())) collider->setEnabled(false);

  // Parents first: each body is written back before the ones hanging from it, so a child's
  // pose is never moved again by its parent's in the same step.
  std::vector<const RagdollPart*> order;
  for (const RagdollPart& part : parts) {
    if (part.bone) {
      order.push_back(&part);
      continue;
    }
    logError("\"" + gameObject().path() + "\" Ragdoll: a part names no bone; it is left out");
  }
  // Stable, so bones of equal depth keep their listed order.
  std::stable_sort(order.begin(), order.end(), [](const RagdollPart* a, const RagdollPart* b) {
    return depthOf(a->bone->transform()) < depthOf(b->bone->transform());
  });
  std::vector<std::pair<GameObject*, Rigidbody*>> bodies;
  for (const RagdollPart* part : order) {
    GameObject& bone = *part->bone;
    addShape(bone, *part);
    auto* body = bone.addComponent<Rigidbody>();
    body->mass = part->mass;
    body->drag = drag;
    body->angularDrag = angularDrag;
    // Joined at the bone's own origin, the pivot the animation turned it about.
    for (Transform* up = bone.transform().parent(); up; up = up->parent()) {
      auto above = std::find_if(bodies.begin(), bodies.end(),
                                [up](const auto& made) { return &made.first->transform() == up; });
      // Unlisted bones in between are skipped; a part with no listed bone above gets no joint.
      if (above == bodies.end()) continue;
      auto* joint = bone.addComponent<Joint>();
      joint->connectedBody = above->second;
      joint->swingLimit = swingLimit;
      joint->twistLimit = twistLimit;
      break;
    }
    bodies.emplace_back(&bone, body);
  }
}

}  // namespace engine::physics
