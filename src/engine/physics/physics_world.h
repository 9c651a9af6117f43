#pragma once
// The physics world of one engine: Bullet's discrete dynamics world behind rigid bodies,
// colliders, triggers, character capsules and queries. Made on first use (the first physics
// component to come alive, or a query); steps once per fixed engine step, after the components'
// onPhysicsStep, so the same inputs give the same poses on every run.
//
// Which pairs meet: solids collide (and report contacts) when at least one of them is a dynamic
// body, the only kind that answers a contact; a trigger reports overlaps when at least one side
// moves (any Rigidbody, kinematic or not, or a CharacterController), since an overlap can only
// begin or end by moving. Two static colliders, a static and a kinematic one, or two kinematic
// ones never meet, so static scenery costs no test against itself.
//
// Layers are GameObject::layer (0..31); masks are int bit masks (bit n = layer n). Colliders of
// layers whose pair is switched off in the collision matrix neither collide nor trigger. A body
// collides as its Rigidbody's object's layer; queries test each collider's own layer.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/physics/contact.h"
#include "engine/physics/ray.h"

namespace engine::physics {

class CharacterController;
class Collider;
class Rigidbody;

namespace detail {
struct WorldState;
}

constexpr int kLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kAllLayers = ~0;
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
constexpr float kInfinity = 1e30f;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body; null for static colliders
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0;
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void physicsStep(float step) override;

  Vec3 gravity() const;
  void setGravity(const Vec3& gravity);

  // The collision matrix; every pair collides by default.
  void setLayerCollision(int layerA, int layerB, bool collide);
  bool layersCollide(int layerA, int layerB) const;

  // The nearest hit along the ray within maxDistance; the direction need not be unit length.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
               RaycastHit& hit, bool includeTriggers = true);
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers, bool includeTriggers = true) {
    return raycast(ray.origin, ray.direction, maxDistance, layerMask, hit, includeTriggers);
  }
  // The first collider a sphere meets when swept from origin along direction within
  // maxDistance; hit.distance is how far its centre gets, hit.point where it touches. Colliders
  // the sphere already overlaps at the start are not met. Colliders on `ignore` or below it are
  // passed through (a camera's own player, say).
  bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                  RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
                  bool includeTriggers = true, const GameObject* ignore = nullptr);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = kInfinity,
                                     int layerMask = kDefaultRaycastLayers,
                                     bool includeTriggers = true);
  // The colliders overlapping a box or a sphere (touching counts), in the order they were added.
  std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                    const Quat& rotation = Quat(1, 0, 0, 0),
                                    int layerMask = kAllLayers, bool includeTriggers = true);
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                       bool includeTriggers = true);

  // Brings the simulation up to date with the transforms and components now (queries and
  // CharacterController::Move do this themselves).
  void syncTransforms();

  Engine& engine() const { return engine_; }
  detail::WorldState& state() { return *state_; }

 private:
  Engine& engine_;
  std::unique_ptr<detail::WorldState> state_;
};

// The engine's world (made on first use).
PhysicsWorld& world(Engine& engine);

// The same on the running engine (Engine::current()); without one, queries find nothing.
void setLayerCollision(int layerA, int layerB, bool collide);
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
             RaycastHit& hit, bool includeTriggers = true);
std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                   float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   bool includeTriggers = true);
std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                  const Quat& rotation = Quat(1, 0, 0, 0),
                                  int layerMask = kAllLayers, bool includeTriggers = true);

}  // namespace engine::physics
