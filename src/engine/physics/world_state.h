#pragma once
// The physics world's insides, shared by the physics sources only: Bullet's world and the
// entries that tie components to Bullet objects.
//
// Every collider gets an entry. A solid collider below a Rigidbody becomes a child shape of its
// body's compound; every other collider (static, trigger, character capsule) is a Bullet object
// of its own. Entries carry a serial number; everything order-dependent (adding to Bullet, the
// compound's children, callback order) goes by it, so runs repeat exactly.
#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/object/ref.h"
#include "engine/physics/bullet.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {
class CharacterController;
class Joint;
}  // namespace engine::physics

namespace engine::physics::detail {

struct WorldState;

enum class Motion { Static, Kinematic, Dynamic };

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  bool operator==(const Pose&) const = default;
};

// What a Bullet object's user pointer points at.
struct Entry {
  enum class Kind { Collider, Body };
  explicit Entry(Kind k) : kind(k) {}
  Kind kind;
  uint64_t id = 0;
  int layer = 0;
  Motion motion = Motion::Static;
  bool trigger = false;
  bool pairs = true;  // false: a body without solid colliders takes part in nothing
  const Entry* group =
      nullptr;  // the body or capsule it belongs to; a group never pairs with itself
};

struct BodyEntry;

// One level of an object's place in the tree: while every level's local values are as they were,
// so are the world pose and scale.
struct ChainLink {
  const Transform* transform = nullptr;
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
  bool operator==(const ChainLink&) const = default;
};

struct ColliderEntry : Entry {
  ColliderEntry() : Entry(Kind::Collider) {}
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;  // the same collider, when it is a capsule
  bool built = false;
  ShapeSpec spec;  // of the built shape
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object: static, trigger or capsule
  BodyEntry* body = nullptr;                  // solid child of, or trigger riding on, this body
  int childIndex = -1;                        // in the body's compound
  btTransform childTransform;                 // relative to the body
  Vec3 scale{1.0f};                           // the object's world scale at the last sync
  // A child on the body's own object keeps its place unless these change.
  Vec3 childCenter{0.0f}, childScale{0.0f};
  Pose pose;  // world pose of the shape last given to Bullet
  bool layerReported = false;
  // The tree above the collider at the last sync, its center then and the bodies' version:
  // while all three hold, its body, scale and pose need no recomputing.
  std::vector<ChainLink> chain;
  Vec3 chainCenter{0.0f};
  uint64_t chainBodies = 0;
};

// Hands a kinematic body the pose it should reach during the step, so Bullet derives the
// velocity it pushes with.
struct KinematicTarget : btMotionState {
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& out) const override { out = target; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyEntry : Entry {
  BodyEntry() : Entry(Kind::Body) {}
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // the shape while no solid collider belongs to it
  KinematicTarget target;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> children;  // in compound order
  bool shapeDirty = true;
  bool inWorld = false;
  Pose written;  // the Transform pose the simulation last agreed with
  btTransform wroteBack = btTransform::getIdentity();  // the body's pose when last written back
  // Settings as last given to Bullet.
  bool kinematicApplied = false;
  float massApplied = -1;
  bool gravityApplied = true;
  float dragApplied = -1, angularDragApplied = -1, stepApplied = -1;
  RigidbodyConstraints constraintsApplied = RigidbodyConstraints::None;
  bool massReported = false;
  // Requests waiting for the next step.
  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  Vec3 force{0.0f}, torque{0.0f}, impulse{0.0f}, torqueImpulse{0.0f};
  // State before the last step, for contact velocities.
  btVector3 stepVelocity{0, 0, 0}, stepAngularVelocity{0, 0, 0}, stepCenter{0, 0, 0};
};

// A Joint and the constraint it is while both its bodies are in the world.
struct JointEntry {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyEntry* a = nullptr;  // the joint's own body
  BodyEntry* b = nullptr;  // the connected one
};

struct PairKey {
  uint64_t a = 0, b = 0;  // collider serials, a < b
  auto operator<=>(const PairKey&) const = default;
};

struct PairState {
  Ref<Collider> a, b;
  bool trigger = false;
  std::vector<ContactPoint> points;  // normals toward a
  Vec3 relativeVelocity{0.0f};       // b's minus a's
  bool stayed = false;               // touched in the step before too
  bool removed = false;              // a side left while the step's events were being told
};

// One touching point of a step, before the points are gathered per pair.
struct TouchPoint {
  PairKey key;
  ColliderEntry* first;
  ColliderEntry* second;
  bool trigger;
  btVector3 at, normal;  // normal toward first
  float separation;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const WorldState& state) : state_(state) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const WorldState& state_;
};

Entry* entryOf(const btCollisionObject* object);
// The collider a Bullet object (and, for a body, its compound child) stands for.
ColliderEntry* colliderOf(const btCollisionObject* object, int childIndex);

struct WorldState {
  WorldState(PhysicsWorld& owner, Engine& engine);
  ~WorldState();

  bool layersCollide(int a, int b) const { return (matrix[a & 31] >> (b & 31)) & 1u; }
  bool shouldPair(const Entry& a, const Entry& b) const;

  void addCollider(Collider& collider);
  void removeCollider(Collider& collider, bool sendExits);
  void addBody(Rigidbody& rigidbody);
  void removeBody(Rigidbody& rigidbody);
  void addJoint(Joint& joint);
  void removeJoint(Joint& joint);

  void sync();
  void step(float seconds);

  // The world pose of a collider's shape.
  Pose shapePose(const ColliderEntry& entry) const;
  void placeObject(ColliderEntry& entry, const Pose& pose);
  // The body a collider moves with: the nearest one on its object or a parent.
  BodyEntry* bodyFor(const Collider& collider) const;

  PhysicsWorld& owner;
  Engine& engine;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter{*this};
  std::array<uint32_t, kLayerCount> matrix;
  bool refilter = false;  // the matrix changed: every object is added again
  uint64_t nextId = 1;
  // In serial order (serials only grow, so adding appends).
  std::vector<std::pair<uint64_t, std::unique_ptr<ColliderEntry>>> colliders;
  std::vector<std::pair<uint64_t, std::unique_ptr<BodyEntry>>> bodies;
  std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;  // the first body on each
  uint64_t bodiesVersion = 1;  // changes whenever bodyByObject does
  bool aabbsStale = false;     // bodies moved in a step since their boxes were last refreshed
  // The pairs touching after the last step, by key. Kept with the step's scratch lists between
  // steps, so a step reuses their room.
  std::vector<std::pair<PairKey, PairState>> pairs;
  std::vector<std::pair<PairKey, PairState>> foundPairs;
  std::vector<TouchPoint> touching;
  std::vector<PairState> exiting;
  bool telling = false;  // a step's events are being told: pairs are marked, not erased
  size_t tellingAt = 0;  // the pair being told
  std::vector<std::unique_ptr<JointEntry>> joints;  // in the order they were added
  float lastStep = 1.0f / 50.0f;
  // The contact handlers on each object that met something, found once per version of the world.
  std::unordered_map<const GameObject*, std::vector<std::pair<Component*, ContactHandler*>>>
      handlersByObject;
  uint64_t handlersVersion = ~uint64_t{0};

 private:
  void syncCollider(ColliderEntry& entry);
  void buildColliderObject(ColliderEntry& entry);
  void dropColliderObject(ColliderEntry& entry);
  void syncBody(BodyEntry& entry);
  void rebuildCompound(BodyEntry& entry);
  void applySettings(BodyEntry& entry);
  void addToWorld(BodyEntry& entry);
  void removeFromWorld(BodyEntry& entry);
  void addToWorld(ColliderEntry& entry);
  void removeFromWorld(ColliderEntry& entry);
  int layerBit(const Entry& entry) const;
  int layerMask(const Entry& entry) const;
  // Joints: made once both bodies are in the world, dropped before either leaves it.
  void syncJoints();
  void dropJoint(JointEntry& entry);
  void dropJointsOf(const BodyEntry& body);
  void dropAllJoints();  // the world is going: the joints forget it
  void wakeAround(const btVector3& min, const btVector3& max);
  void applyForces();
  void writeBack();
  void collectPairs();                             // into foundPairs, by key
  void deliver(const PairState& pair, int phase);  // 0 enter, 1 stay, 2 exit
  void deliverSide(const PairState& pair, bool sideA, int phase);
  const std::vector<std::pair<Component*, ContactHandler*>>& handlersOn(const GameObject& object);
  int layerOf(ColliderEntry& entry);
  const Entry* groupFor(ColliderEntry& entry);
};

}  // namespace engine::physics::detail
