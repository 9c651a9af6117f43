#pragma once
// The coins of a win: CoinsRain drops them from the pool "coins" onto the road sides around the
// board; each Coin, once it has touched the floor, flies to the coin counter and counts itself.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class ObjectTemplate;
}

namespace puzzle {

class Coin : public engine::Component, public engine::physics::ContactHandler {
 public:
  engine::physics::Rigidbody* coinRigidbody = nullptr;
  bool forceEnabled = false;
  bool collided = false;
  bool triggerable = false;
  float timeAlive = 0;
  bool collecting = false;  // shrinking away

  // The constant force pulling it (the body's constant force).
  engine::Vec3 coinConstantForce() const;

  void Init(engine::Vec3 initialVelocity, engine::Vec3 position, engine::Quat rotation);
  void onPhysicsStep() override;
  void onContactEnter(const engine::physics::Contact& contact) override;
  void onTriggerEnter(engine::physics::Collider& other) override;

 private:
  engine::Vec3 towardsGatherPoint() const;
  void Collect();
  engine::RoutineHandle pull_;
};

class CoinsRain : public engine::Component {
 public:
  static constexpr const char* kPool = "coins";
  const engine::ObjectTemplate* coinTemplate = nullptr;
  int initialPoolSize = 30;

  static CoinsRain* instance();
  void RainCoins(int amount);

  void onCreated() override;
  void onDestroyed() override;
};

}  // namespace puzzle
