/*
 * The component's side of a Bullet body, reached through entry_. Velocities are read and set on
 * the body directly, while forces and moves gather in the entry until the next step. Without an
 * entry, velocities read as zero, poses come from the Transform, moves set the Transform at once
 * and other changes are dropped. Kinematic bodies ignore velocities, forces, waking and sleeping,
 * and are driven by moves.
 */
#include "engine/physics/rigidbody.h"

#include "engine/engine.h"
#include "engine/physics/world_state.h"

namespace engine::physics {

namespace {

// One factor per axis, 0 where frozen: with FreezePositionY, velocity (3, 5, 1) becomes (3, 0, 1).
Vec3 freeAxes(RigidbodyConstraints constraints) {
  using C = RigidbodyConstraints;
  return Vec3(hasConstraint(constraints, C::FreezePositionX) ? 0.0f : 1.0f,
              hasConstraint(constraints, C::FreezePositionY) ? 0.0f : 1.0f,
              hasConstraint(constraints, C::FreezePositionZ) ? 0.0f : 1.0f);
}

// The same for turning, about the world's axes, in which Bullet gives angular velocity.
Vec3 freeTurns(RigidbodyConstraints constraints) {
  using C = RigidbodyConstraints;
  return Vec3(hasConstraint(constraints, C::FreezeRotationX) ? 0.0f : 1.0f,
              hasConstraint(constraints, C::FreezeRotationY) ? 0.0f : 1.0f,
              hasConstraint(constraints, C::FreezeRotationZ) ? 0.0f : 1.0f);
}

}  // namespace

Rigidbody::~Rigidbody() {
  // world_ stays set after onInactive, so entry_ is tested as well.
  if (world_ && entry_) world_->state().removeBody(*this);
}

void Rigidbody::onActive() {
  world_ = &world(engine());
  world_->state().addBody(*this);
}

void Rigidbody::onInactive() {
  if (world_) world_->state().removeBody(*this);
}

Vec3 Rigidbody::velocity() const {
  return entry_ ? detail::fromBt(entry_->body->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::setVelocity(const Vec3& velocity) {
  if (!entry_ || isKinematic) return;
  entry_->body->setLinearVelocity(detail::toBt(velocity * freeAxes(constraints)));
  // Bullet doesn't move a sleeping body, so a new velocity would have no effect without this.
  entry_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return entry_ ? detail::fromBt(entry_->body->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const Vec3& velocity) {
  if (!entry_ || isKinematic) return;
  entry_->body->setAngularVelocity(detail::toBt(velocity * freeTurns(constraints)));
  entry_->body->activate(true);
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
  if (!entry_) return Vec3(0.0f);
  const btRigidBody& body = *entry_->body;
  // Bullet wants the offset from the centre of mass, in world axes, and adds the turning's share:
  // spinning at (0, 2, 0), a point at offset (1, 0, 0) gains (0, 0, -2).
  return detail::fromBt(
      body.getVelocityInLocalPoint(detail::toBt(worldPoint) - body.getCenterOfMassPosition()));
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  if (!entry_ || isKinematic) return;
  // A mass of zero or less counts as 1. Calls add up; with mass 2, an acceleration of 3 adds a
  // force of 6, which the mass divides back to 3.
  const float m = mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      entry_->force += force;
      break;
    case ForceMode::Acceleration:
      entry_->force += force * m;
      break;
    case ForceMode::Impulse:
      entry_->impulse += force;
      break;
    case ForceMode::VelocityChange:
      entry_->impulse += force * m;
      break;
  }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
  if (!entry_ || isKinematic) return;
  const float m = mass > 0 ? mass : 1.0f;
  // Acceleration and velocity change scale by the mass alone (not the inertia): close enough
  // for nudges, exact for a unit sphere.
  switch (mode) {
    case ForceMode::Force:
      entry_->torque += torque;
      break;
    case ForceMode::Acceleration:
      entry_->torque += torque * m;
      break;
    case ForceMode::Impulse:
      entry_->torqueImpulse += torque;
      break;
    case ForceMode::VelocityChange:
      entry_->torqueImpulse += torque * m;
      break;
  }
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (!entry_ || isKinematic) return;
  addForce(force, mode);
  // The lever arm starts at the centre of mass, so a push straight through it adds no turn. Arm
  // (0, 1, 0) with force (10, 0, 0) gives torque (0, 0, -10).
  const Vec3 arm = worldPoint - detail::fromBt(entry_->body->getCenterOfMassPosition());
  addTorque(glm::cross(arm, force), mode);
}

void Rigidbody::movePosition(const Vec3& position) {
  // Unlike forces, a second move before the step replaces the first.
  if (entry_)
    entry_->movePosition = position;
  else
    transform().setPosition(position);
}

void Rigidbody::moveRotation(const Quat& rotation) {
  if (entry_)
    entry_->moveRotation = glm::normalize(rotation);
  else
    transform().setRotation(glm::normalize(rotation));
}

Vec3 Rigidbody::position() const {
  // An entry may exist before its body is in the world; until then the Transform holds the pose.
  if (!entry_ || !entry_->inWorld) return transform().position();
  return detail::fromBt(entry_->body->getWorldTransform().getOrigin());
}

Quat Rigidbody::rotation() const {
  if (!entry_ || !entry_->inWorld) return transform().rotation();
  return detail::fromBt(entry_->body->getWorldTransform().getRotation());
}

bool Rigidbody::isSleeping() const {
  return entry_ && entry_->inWorld && !isKinematic && !entry_->body->isActive();
}

void Rigidbody::wakeUp() {
  if (entry_ && !isKinematic) entry_->body->activate(true);
}

void Rigidbody::sleep() {
  if (!entry_ || isKinematic) return;
  // Cleared first, so a later wake starts from rest instead of resuming the old motion. Forces
  // already waiting in the entry are kept.
  entry_->body->setLinearVelocity(btVector3(0, 0, 0));
  entry_->body->setAngularVelocity(btVector3(0, 0, 0));
  entry_->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine::physics
