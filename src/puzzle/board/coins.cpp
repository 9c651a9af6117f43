/*
 * Runs the win coins from spawn to count. RainCoins() takes coins from the pool and Init() clears
 * what an earlier use left behind; the first floor contact then starts a delayed pull towards the
 * gather point. Reaching the gather trigger or running out of time leads to Collect(), which
 * shrinks the coin, deactivates it and reports it to the environment. The flags collided,
 * forceEnabled, triggerable and collecting mark these phases, so repeated contacts or triggers do
 * not count a coin twice.
 */
#include "puzzle/board/coins.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/object_pools.h"
#include "engine/singleton.h"
#include "engine/tween/shortcuts.h"
#include "engine/view/camera.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/board/puzzle_layers.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/level_controller.h"

namespace puzzle {

using engine::Vec3;
namespace tween = engine::tween;

// ---- Coin ------------------------------------------------------------------------------

Vec3 Coin::coinConstantForce() const {
  return coinRigidbody ? coinRigidbody->constantForce : Vec3(0.0f);
}

// Pooled coins come back with old state, so scale, flags, timer, velocities and force are all
// reset here.
void Coin::Init(Vec3 initialVelocity, Vec3 position, engine::Quat rotation) {
  if (!coinRigidbody) coinRigidbody = gameObject().getComponent<engine::physics::Rigidbody>();
  transform().setPosition(position);
  transform().setRotation(rotation);
  transform().localScale = Vec3(1.0f);
  gameObject().setActive(true);
  forceEnabled = collided = triggerable = collecting = false;
  timeAlive = 0;
  // A pull still pending from an earlier use would otherwise switch on the force in the middle of
  // the new fall.
  stopRoutine(pull_);
  if (coinRigidbody) {
    coinRigidbody->setVelocity(initialVelocity);
    coinRigidbody->setAngularVelocity(Vec3(0.0f));
    coinRigidbody->constantForce = Vec3(0.0f);
  }
}

// Returns a unit vector, so callers set the strength by multiplying. Without a win panel, or when
// the coin is practically at the point, it returns straight up and avoids dividing by a near-zero
// length.
Vec3 Coin::towardsGatherPoint() const {
  EnvironmentController* environment = LevelController::Environment();
  if (!environment || !environment->winPanel()) return Vec3(0, 1, 0);
  const Vec3 toPoint = environment->winPanel()->CoinGatherPoint() - transform().position();
  const float length = glm::length(toPoint);
  return length > 1e-4f ? toPoint / length : Vec3(0, 1, 0);
}

void Coin::onContactEnter(const engine::physics::Contact& contact) {
  // Just the first floor contact counts; later bounces would replay the sound and schedule another
  // pull.
  if (collided || !contact.other || !contact.other->compareTag(kFloorTag)) return;
  collided = true;
  GameAudioController::PlayFinalCoinCollect(0.75f);
  GameAudioController::VibrateShort();
  // The coin keeps bouncing for 0.7 s before it is pulled, and it cannot be gathered until then.
  pull_ = invoke(0.7, [this] {
    if (coinRigidbody) coinRigidbody->constantForce = towardsGatherPoint() * 20.0f;
    forceEnabled = triggerable = true;
    timeAlive = 0;
  });
}

void Coin::onPhysicsStep() {
  if (!forceEnabled) return;
  timeAlive += engine().time().fixedDeltaTime;
  // The direction is recomputed because the coin moves, and the pull grows with time: 20 at the
  // start, 35 after 1 s, 50 at 2 s.
  if (coinRigidbody)
    coinRigidbody->constantForce = towardsGatherPoint() * (20.0f + 15.0f * timeAlive);
  // Time limit: a coin that misses the gather trigger is still collected, so the count does not
  // depend on its path.
  if (timeAlive > 2.0f) {
    forceEnabled = triggerable = false;
    Collect();
  }
}

void Coin::onTriggerEnter(engine::physics::Collider& other) {
  if (triggerable && other.compareTag(kGatherTag)) {
    triggerable = forceEnabled = false;
    Collect();
  }
}

// The guard keeps a second call during the 0.15 s shrink from counting the coin again.
void Coin::Collect() {
  if (collecting) return;
  collecting = true;
  if (coinRigidbody) coinRigidbody->constantForce = Vec3(0.0f);
  // The tween's callback may run after the coin is gone, so it holds a checked reference instead
  // of using this directly.
  engine::Ref<Coin> self = this;
  tween::scale(transform(), Vec3(0.0f), 0.15f).setEase(tween::Ease::InQuad).onComplete([self] {
    if (!self) return;
    engine::Engine& engine = self->engine();
    self->gameObject().setActive(false);
    if (EnvironmentController* environment = LevelController::Environment())
      environment->CollectCoin(false);
    GameAudioController::VibrateShort();
    // Reset on the next frame, as a fresh pooled coin.
    engine::GameObject* object = &self->gameObject();
    engine::Ref<engine::GameObject> held = object;
    // Scheduled on the rain object because the coin's own object has just been deactivated.
    // Without a rain object this step is skipped, and Init() does the same reset on the next use.
    if (CoinsRain* rain = CoinsRain::instance())
      rain->invoke(0.0, [held, self] {
        if (!self || !held) return;
        self->forceEnabled = self->triggerable = self->collided = self->collecting = false;
        if (self->coinRigidbody) self->coinRigidbody->constantForce = Vec3(0.0f);
        held->transform().localScale = Vec3(1.0f);
      });
    (void)engine;
  });
}

// ---- CoinsRain -------------------------------------------------------------------------

CoinsRain* CoinsRain::instance() { return engine::Singleton<CoinsRain>::find(); }

void CoinsRain::onCreated() {
  engine::Singleton<CoinsRain>::set(*this);
  if (coinTemplate) engine().pools().create(kPool, *coinTemplate, initialPoolSize);
}

void CoinsRain::onDestroyed() { engine::Singleton<CoinsRain>::clear(*this); }

void CoinsRain::RainCoins(int amount) {
  const Level* level = LevelController::CurrentLevel();
  if (!level || amount <= 0) return;
  // Covers a pool that does not exist yet, for example when the template was assigned after
  // onCreated().
  if (coinTemplate && !engine().pools().exists(kPool))
    engine().pools().create(kPool, *coinTemplate, initialPoolSize);
  const float w = static_cast<float>(level->size.x), h = static_cast<float>(level->size.y);
  engine::Camera* camera = engine::Camera::main(engine());
  // The lowest spawn height is 10 below the camera: a camera at 25 gives 15, and no camera gives
  // 10.
  const float altitude = (camera ? camera->transform().position().y : 20.0f) - 10.0f;
  auto& random = engine().random();
  for (int i = 0; i < amount; ++i) {
    float x = 0, z = 0;
    // Coins take turns over four strips, one per board side, each reaching 2 units inside the edge
    // and 3 outside. On a board 8 wide, case 2 covers x from 6 to 11. Ten coins split 3, 3, 2, 2.
    switch (i % 4) {
      case 0:
        x = random.range(-3.0f, 2.0f), z = random.range(-3.0f, h + 3);
        break;
      case 1:
        x = random.range(-3.0f, w + 3), z = random.range(h - 2, h + 3);
        break;
      case 2:
        x = random.range(w - 2, w + 3), z = random.range(-3.0f, h + 3);
        break;
      default:
        x = random.range(-3.0f, w + 3), z = random.range(-3.0f, 2.0f);
        break;
    }
    const Vec3 position(x, altitude + 20.0f * random.value(), z);
    const Vec3 velocity = Vec3(0, -1, 0) * (20.0f + 20.0f * random.value());
    const float qw = random.value(), qx = random.value(), qy = random.value(), qz = random.value();
    engine::Quat rotation(qw, qx, qy, qz);
    // Four random parts rarely form a unit quaternion, so they are normalized; a near-zero one has
    // no usable direction and becomes the identity.
    rotation = glm::length(rotation) > 1e-4f ? glm::normalize(rotation) : engine::Quat(1, 0, 0, 0);
    engine::GameObject* object = engine().pools().spawn(kPool, position, rotation);
    if (!object) break;  // the pool is full or gone: later coins would fail the same way
    // Spawning only places the object; Init() gives it its fall speed and clears its flags.
    if (auto* coin = object->getComponent<Coin>()) coin->Init(velocity, position, rotation);
  }
}

}  // namespace puzzle
