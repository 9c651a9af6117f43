#pragma once
// MovableController: one animal of the Animal Jam board. A swipe (TryMove) sends it along its own
// axis; it accelerates in physics steps, bumps back onto the grid when it touches something, and
// when it enters one of the road triggers around the board it walks a fixed route off the board
// and reports itself to LevelController.MovableFinished.
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/math.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "puzzle/level/level_data.h"

namespace puzzle {

// The legs of the exit route.
enum class FinishStage {
  WAITING = 0,
  MOVING_IN_PARKING = 1,
  ROTATING = 2,
  FINISHING = 3,
  MOVETONEXT = 4,
  MidPoint1 = 5,
  MidPoint2 = 6,
  MidPointLeft1 = 7,
  MidPointLeft2 = 8,
  BottomMid = 9,
  Top = 10,
};

struct FinishSnap {
  FinishStage stage = FinishStage::WAITING;
  engine::Vec3 position{0.0f};  // pose when the leg began
  engine::Vec3 euler{0.0f};
  engine::Vec3 finishPosition{0.0f};  // end of the whole route
  void Save(FinishStage legStage, const engine::Vec3& legPosition, const engine::Vec3& legEuler) {
    stage = legStage;
    position = legPosition;
    euler = legEuler;
  }
};

class MovableController : public engine::Component, public engine::physics::ContactHandler {
 public:
  // Template settings.
  float acceleration = 40.0f;
  float maxSpeed = 12.0f;
  engine::MeshRenderer* movableRenderer = nullptr;
  engine::Transform* collidablePart = nullptr;
  engine::Animator* playerAnimator = nullptr;
  std::vector<engine::ParticleSystem*> Particle;
  engine::ParticleSystem* hitParticle = nullptr;
  std::vector<engine::ParticleSystem*> happyParticles;

  // Run-time state.
  engine::ParticleSystem* particleSys = nullptr;
  float speed = 0;
  engine::Vec3 offset{0.0f};
  engine::Vec3 movementDirection{0.0f};
  engine::physics::Rigidbody* rb = nullptr;
  bool isMoving = false;
  bool isMovingBackwards = false;
  bool isCollisionMovement = false;
  bool IsTilting = false;
  bool IsWaitingForOtherCarToPass = false;
  bool IsInteractable = true;
  bool IsFinishing = false;
  const MovableObjectData* Data = nullptr;
  FinishSnap finishSnap;
  bool isPassedThroughBarrier = false;

  engine::Transform* Road() const;
  engine::Vec3 Position() const;
  engine::Quat Rotation() const;
  engine::Vec3 Euler() const;
  float Heading() const;  // degrees about the vertical axis, 0..360
  engine::Vec3 ForwardPosition() const;
  engine::Vec3 BackPosition() const;
  int FootprintLength() const;

  void Init(const MovableObjectData& data);
  // Shows the trail the trail offer chose (the first when it chose none of this animal's).
  void ShowTrail();
  void TryMove(engine::Vec2 delta);
  void SetInteractable(bool interactable);
  void Collide(engine::Vec3 direction);
  void Disable();

  // Current value of the animal's shader properties (tests read them).
  float grayscale() const;
  engine::Color albedo() const;

  void onCreated() override;
  void onActive() override;
  void onFirstFrame() override;
  void onPhysicsStep() override;
  void onContactEnter(const engine::physics::Contact& contact) override;
  void onTriggerEnter(engine::physics::Collider& other) override;

 private:
  engine::Routine CollisionMovement(engine::Vec3 snapped);
  engine::Routine Collision(float xRotation, float zRotation);
  engine::Routine ExitRoute(engine::Vec3 routeEnd);
  engine::Routine WalkTo(engine::Vec3 target, bool finalLeg);
  engine::Routine ForwardTurn();
  engine::Routine ReverseTurn();
  void setHeading(float degrees);
  void startShine();
  void applyBlock();
  void setShaderFloat(const char* name, float value);
  void setShaderColor(const char* name, const engine::Color& value);
  void setAnimation(bool walking);
  bool visibleOnScreen() const;

  engine::MaterialPropertyBlock block_;
  // The body and the parts drawn below it (legs), which all carry the animal's block.
  std::vector<engine::Ref<engine::MeshRenderer>> renderers_;
  engine::Vec3 partRestPosition_{0.0f};
  engine::Ref<engine::GameObject> road_;
  bool stopAfterStep_ = false;
  engine::tween::Tween shine_;
  engine::tween::Tween grey_;
  engine::tween::Tween nudge_;
};

// Rounds halves to the even whole number, as the grid snap does.
float roundHalfEven(float value);

}  // namespace puzzle
