#pragma once
// A simulated body. Its object's colliders and its children's (those without a Rigidbody of
// their own) move with it as one body whose centre of mass is the object's origin. After every
// step the simulated pose is written back to the Transform; moving the Transform teleports a
// dynamic body and drives a kinematic one (which then pushes dynamic bodies in its way).
// Settings (mass, drag, useGravity, isKinematic, constraints...) apply at the next step.
#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine::physics {

class PhysicsWorld;

namespace detail {
struct BodyEntry;
struct WorldState;
}  // namespace detail

// Axes a body may not move along or turn about (bit flags; combine with |).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode {
  Force,           // newtons, over the step
  Acceleration,    // metres per second squared, whatever the mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;
  Vec3 constantForce{0.0f};   // newtons, applied every step
  Vec3 constantTorque{0.0f};  // newton-metres, applied every step
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  Vec3 velocity() const;
  void setVelocity(const Vec3& velocity);
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(const Vec3& velocity);
  // The velocity of a world point moving with the body.
  Vec3 pointVelocity(const Vec3& worldPoint) const;

  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);

  // Kinematic bodies travel to the pose during the next step (pushing what is in the way);
  // dynamic bodies are placed there.
  void movePosition(const Vec3& position);
  void moveRotation(const Quat& rotation);
  Vec3 position() const;  // the simulated pose (the Transform's once the body is made)
  Quat rotation() const;

  bool isSleeping() const;
  void wakeUp();
  void sleep();

  void onActive() override;
  void onInactive() override;

 private:
  friend struct detail::WorldState;
  PhysicsWorld* world_ = nullptr;
  detail::BodyEntry* entry_ = nullptr;
};

}  // namespace engine::physics
