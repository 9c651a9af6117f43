/*
 * Ties each Joint component to a Bullet cone-twist constraint that may come and go while the
 * component stays on. Switching the component on only records a JointEntry; syncJoints, which ends
 * every WorldState::sync, makes the constraint once both bodies are in the world. Taking either
 * body out goes through dropJointsOf, which frees the constraint but keeps the entry, so a later
 * sync joins the bodies again from the pose they have then.
 */
#include "engine/physics/joint.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/world_state.h"

namespace engine::physics {

Joint::~Joint() {
  if (world_) world_->state().removeJoint(*this);
}

bool Joint::isJoined() const { return entry_ && entry_->constraint; }

void Joint::onActive() {
  world_ = &world(engine());
  world_->state().addJoint(*this);
}

void Joint::onInactive() {
  if (world_) world_->state().removeJoint(*this);
}

namespace detail {

namespace {

// A frame at `pivot` whose X axis is `axis` (the twist axis of a cone-twist constraint).
btTransform pivotFrame(const Vec3& pivot, const Vec3& axis) {
  // An axis too short to normalize falls back to Y. The helper must not be parallel to x or the
  // cross product vanishes, so X replaces Y once |x.y| reaches 0.9: axis (0,1,0) gives z =
  // (0,0,-1) and y = (1,0,0).
  const Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0, 1, 0);
  const Vec3 helper = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 z = glm::normalize(glm::cross(x, helper));
  const Vec3 y = glm::cross(z, x);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, toBt(pivot));
}

float radians(float degrees) { return std::clamp(degrees, 0.0f, 180.0f) * 3.14159265f / 180.0f; }

}  // namespace

void WorldState::addJoint(Joint& joint) {
  if (joint.entry_) return;
  auto entry = std::make_unique<JointEntry>();
  entry->joint = &joint;
  joint.world_ = &owner;
  joint.entry_ = entry.get();
  joints.push_back(std::move(entry));
}

void WorldState::removeJoint(Joint& joint) {
  JointEntry* entry = joint.entry_;
  if (!entry) return;
  dropJoint(*entry);
  joint.world_ = nullptr;
  joint.entry_ = nullptr;
  std::erase_if(joints, [entry](const auto& item) { return item.get() == entry; });
}

void WorldState::dropJoint(JointEntry& entry) {
  // Bullet must let go of the constraint before it is freed. The bodies it held are woken, since a
  // sleeping one would hang where the joint left it.
  if (entry.constraint) {
    world->removeConstraint(entry.constraint.get());
    entry.constraint.reset();
    if (entry.a && entry.a->inWorld) entry.a->body->activate(true);
    if (entry.b && entry.b->inWorld) entry.b->body->activate(true);
  }
  entry.a = entry.b = nullptr;
}

void WorldState::dropJointsOf(const BodyEntry& body) {
  for (auto& entry : joints)
    if (entry->a == &body || entry->b == &body) dropJoint(*entry);
}

void WorldState::dropAllJoints() {
  for (auto& entry : joints) {
    dropJoint(*entry);
    entry->joint->world_ = nullptr;
    entry->joint->entry_ = nullptr;
  }
  joints.clear();
}

void WorldState::syncJoints() {
  for (auto& entry : joints) {
    if (entry->constraint) continue;
    Joint& joint = *entry->joint;
    auto own = bodyByObject.find(&joint.gameObject());
    Rigidbody* other = joint.connectedBody.get();
    if (own == bodyByObject.end() || !other || !other->entry_) continue;
    BodyEntry* a = own->second;
    BodyEntry* b = other->entry_;
    if (a == b || !a->inWorld || !b->inWorld) continue;
    const Transform& transform = joint.transform();
    const btTransform pivot = pivotFrame(transform.transformPoint(joint.anchor),
                                         transform.transformDirection(joint.axis));
    // One world frame is expressed in both bodies, so the pose at joining counts as zero swing and
    // zero twist. The limits are read here only; changing them later has no effect until the
    // constraint is made again.
    const btTransform inA = a->body->getWorldTransform().inverse() * pivot;
    const btTransform inB = b->body->getWorldTransform().inverse() * pivot;
    auto constraint = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, inA, inB);
    const float swing = radians(joint.swingLimit);
    constraint->setLimit(swing, swing, radians(joint.twistLimit));
    world->addConstraint(constraint.get(), !joint.enableCollision);
    a->body->activate(true);
    b->body->activate(true);
    entry->constraint = std::move(constraint);
    entry->a = a;
    entry->b = b;
  }
}

}  // namespace detail

}  // namespace engine::physics
