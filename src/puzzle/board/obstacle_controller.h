#pragma once
// ObstacleController: an obstacle of the board (tree, hay bale, pond, gate). It tilts when an
// animal walks into it; a moving one (a gate) runs its movement steps for as long as it is
// enabled, and waits before closing while an animal stands in its way.
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/math.h"
#include "engine/graphics/particle_system.h"
#include "engine/object/component.h"
#include "engine/physics/collider.h"
#include "engine/tween/ease.h"
#include "puzzle/level/level_data.h"

namespace puzzle {

struct MovementData {
  engine::tween::Ease easeFunction = engine::tween::Ease::InOutSine;
  float duration = 1.0f;
  engine::Vec3 position{0.0f};  // local target of movablePart
  bool isInteractable = true;   // blocks while at this step
};

// The particle of a hit, turned towards the hit when `changeRotation` is set.
class ObstacleCollisionParticle : public engine::Component {
 public:
  engine::ParticleSystem* particle = nullptr;
  bool changeRotation = true;
  engine::Vec3 initialRotation{0.0f};
  void PlayTowards(float yaw);
};

class ObstacleController : public engine::Component {
 public:
  engine::Transform* collidablePart = nullptr;
  engine::Animator* collisionAnimation = nullptr;          // optional
  ObstacleCollisionParticle* collisionParticle = nullptr;  // optional
  bool isMoving = false;
  engine::Transform* movablePart = nullptr;
  engine::physics::BoxCollider* blockingCollider = nullptr;
  std::vector<MovementData> movementData;

  bool IsTilting = false;
  const ObstacleData* Data = nullptr;
  engine::Vec3 offset{0.0f};

  void Init(const ObstacleData& data);
  void Collide(engine::Vec3 direction);
  void Disable();
  // A gate lets animals through while its blocking collider is off.
  bool isOpen() const;
  // Seconds the gate has been open (0 when closed).
  double openFor() const;
  float Heading() const;

  // The trigger the hit fired (tests read it): "Collided Trigger", "Collided 90 Degrees
  // Trigger", "Collided 180 Degrees Trigger" or "Collided 270 Degrees Trigger".
  static const char* HitTrigger(engine::Vec3 direction, float obstacleHeading);

 private:
  engine::Routine Movement();
  engine::Routine Collision(float xRotation, float zRotation);
  bool animalInTheWay() const;
  engine::RoutineHandle movement_;
  double openedAt_ = -1;
};

}  // namespace puzzle
