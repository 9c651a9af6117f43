/*
 * Runs bodies, colliders and spatial queries on one Bullet world behind PhysicsWorld. Components
 * only register entries; WorldState::sync then compares each entry with its component and
 * Transform and rebuilds, moves or re-adds what differs. A step syncs, applies the gathered
 * forces, simulates, writes poses back to Transforms, and compares the touching pairs with those
 * of the step before to tell handlers what began, stayed or ended. Queries sync first as well, so
 * they see Transforms changed since the last step. Entry ids grow as entries are made and give
 * pairs and query results a repeatable order.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/world_state.h"

namespace engine::physics {

namespace detail {

namespace {

// Two solids count as touching while their gap is below this (resting contacts hover around 0).
constexpr float kContactOffset = 0.01f;
// Lower limit for shape sizes, so a scale of zero or a negative size still gives Bullet a shape
// with some volume.
constexpr float kMinimumSize = 1e-4f;

// Means simulated, not awake: a sleeping dynamic body counts, while static and kinematic objects
// do not.
bool isActiveBody(const btCollisionObject& object) { return !object.isStaticOrKinematicObject(); }

btVector3 atLeast(const Vec3& v) {
  return btVector3(std::max(v.x, kMinimumSize), std::max(v.y, kMinimumSize),
                   std::max(v.z, kMinimumSize));
}

// Sizes are in world units with scale already applied, so no Bullet scaling is set. For the shapes
// with a long axis, any axis other than 0 or 2 is taken as Y, the axis Bullet's plain capsule,
// cylinder and cone classes use.
std::unique_ptr<btCollisionShape> makeShape(const ShapeSpec& spec) {
  const float radius = std::max(spec.radius, kMinimumSize);
  switch (spec.kind) {
    case ShapeSpec::Kind::Box: {
      const btVector3 half = atLeast(spec.halfExtents);
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; thin boxes need a thinner one.
      box->setMargin(std::min<btScalar>(0.04f, 0.5f * half[half.minAxis()]));
      return box;
    }
    case ShapeSpec::Kind::Sphere:
      return std::make_unique<btSphereShape>(radius);
    case ShapeSpec::Kind::Capsule: {
      // Bullet measures a capsule between the centres of its caps, the spec from end to end.
      // Radius 0.5 and height 2 leave 1 between the centres; a height below twice the radius gives
      // 0, which is a sphere.
      const float straight = std::max(0.0f, spec.height - 2 * radius);
      if (spec.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
      if (spec.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
      return std::make_unique<btCapsuleShape>(radius, straight);
    }
    case ShapeSpec::Kind::Cylinder: {
      const btVector3 half = atLeast(spec.halfExtents);
      if (spec.axis == 0) return std::make_unique<btCylinderShapeX>(half);
      if (spec.axis == 2) return std::make_unique<btCylinderShapeZ>(half);
      return std::make_unique<btCylinderShape>(half);
    }
    case ShapeSpec::Kind::Cone: {
      const float height = std::max(spec.height, kMinimumSize);
      if (spec.axis == 0) return std::make_unique<btConeShapeX>(radius, height);
      if (spec.axis == 2) return std::make_unique<btConeShapeZ>(radius, height);
      return std::make_unique<btConeShape>(radius, height);
    }
  }
  return std::make_unique<btSphereShape>(radius);
}

bool nearlyEqual(const btTransform& a, const btTransform& b) {
  const float epsilon = 1e-6f;
  // The quaternions are compared component by component, so q and -q count as different although
  // they are the same rotation. The caller then merely updates a child that had not moved.
  if ((a.getOrigin() - b.getOrigin()).fuzzyZero()) {
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(qa.x() - qb.x()) < epsilon && std::abs(qa.y() - qb.y()) < epsilon &&
           std::abs(qa.z() - qb.z()) < epsilon && std::abs(qa.w() - qb.w()) < epsilon;
  }
  return false;
}

// Compares the tree above `transform` with the one recorded in `chain`, recording it afresh
// when they differ; true when nothing changed.
bool sameChain(const Transform& transform, std::vector<ChainLink>& chain) {
  // Only local values are compared, one level at a time up to the root, which avoids computing
  // world matrices for objects that stand still. The link's Transform pointer is compared too, so
  // a new parent shows up even with equal local values. An empty chain, as on the first call,
  // never matches.
  size_t level = 0;
  const Transform* t = &transform;
  for (; t && level < chain.size(); t = t->parent(), ++level) {
    const ChainLink& link = chain[level];
    if (link.transform != t || link.position != t->localPosition ||
        link.rotation != t->localRotation || link.scale != t->localScale)
      break;
  }
  // Both must end together: a chain with links left over means the object has moved to a shallower
  // place in the tree.
  if (!t && level == chain.size()) return true;
  chain.clear();
  for (t = &transform; t; t = t->parent())
    chain.push_back({t, t->localPosition, t->localRotation, t->localScale});
  return false;
}

Pose transformPose(const Transform& transform) {
  return {transform.position(), transform.rotation()};
}

// A body's drag divides its velocity by (1 + drag * dt) each step, the law the scenes' drag values
// are tuned for; Bullet damps by v *= (1 - d)^dt, so this is the d that loses as much per step.
float dampingFor(float drag, float step) {
  // The negated tests also turn NaN into no damping. With drag 1 and a step of 0.02, d = 1 -
  // 1.02^-50, about 0.63; Bullet then multiplies velocity by 0.37^0.02, about 0.98, which is 1 /
  // 1.02 as wanted.
  if (!(drag > 0) || !(step > 0)) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

struct WakeCallback : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (object && isActiveBody(*object)) object->activate(true);
    return true;
  }
};

// The entry behind a query's candidate, or null when it takes part in nothing.
const Entry* queryable(btBroadphaseProxy* proxy, bool includeTriggers) {
  // Objects without an entry, such as a query's own probe, are turned down here. So is a body
  // without solid colliders, for which rebuildCompound clears pairs because it holds only a
  // placeholder sphere.
  const Entry* entry = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!entry || !entry->pairs) return nullptr;
  if (entry->trigger && !includeTriggers) return nullptr;
  return entry;
}

// The shift is done unsigned so that layer 31 works, and the layer is wrapped to 0..31 to keep the
// shift defined. Layer 3 against mask 8 gives 1.
bool inMask(int layer, int mask) { return (static_cast<unsigned>(mask) >> (layer & 31)) & 1u; }

// Gathers every collider along a ray. Layers are not tested in needsCollision because one body's
// proxy can stand for colliders on several layers; addSingleResult tests the layer of the collider
// actually hit.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(int mask, bool triggers, const btVector3& from, const btVector3& to)
      : layerMask(mask), includeTriggers(triggers), rayFrom(from), rayTo(to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryable(proxy, includeTriggers) != nullptr;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // For a compound shape Bullet puts the child's index in m_triangleIndex, which colliderOf
    // turns back into the collider. A result without shape info gives -1.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* entry = colliderOf(result.m_collisionObject, child);
    if (!entry || !inMask(entry->collider->layer(), layerMask)) return m_closestHitFraction;
    if (entry->trigger && !includeTriggers) return m_closestHitFraction;
    btVector3 normal = normalInWorld ? result.m_hitNormalLocal
                                     : result.m_collisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
    if (!normal.fuzzyZero()) normal.normalize();
    RaycastHit hit;
    hit.collider = entry->collider;
    hit.gameObject = &entry->collider->gameObject();
    hit.rigidbody = entry->body ? entry->body->rigidbody : nullptr;
    hit.point = fromBt(rayFrom.lerp(rayTo, result.m_hitFraction));
    hit.normal = fromBt(normal);
    // The fraction runs from 0 to 1 along the ray: 0.25 of a ray 10 long is a distance of 2.5. The
    // id is kept next to the hit so that equal distances can be sorted.
    hit.distance = result.m_hitFraction * (rayTo - rayFrom).length();
    hits.push_back({hit, entry->id});
    return m_closestHitFraction;  // keep looking: every hit is wanted
  }
  int layerMask;
  bool includeTriggers;
  btVector3 rayFrom, rayTo;
  std::vector<std::pair<RaycastHit, uint64_t>> hits;
};

// Collects the colliders overlapping a probe. Bullet reports each contact point, so one collider
// can come up several times; the map keeps it once and hands the results out in id order.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject& probeObject, int mask, bool triggers)
      : probe(probeObject), layerMask(mask), includeTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryable(proxy, includeTriggers) != nullptr;
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                           int index0, const btCollisionObjectWrapper* wrap1, int,
                           int index1) override {
    // Bullet also reports points where the shapes are close but still apart; only touching or
    // penetrating ones count as overlap.
    if (point.getDistance() > 0) return 0;
    // Bullet may pass the probe as either side, so the other object and its child index are picked
    // by comparing with the probe.
    const bool probeFirst = wrap0->getCollisionObject() == &probe;
    const btCollisionObjectWrapper* other = probeFirst ? wrap1 : wrap0;
    ColliderEntry* entry = colliderOf(other->getCollisionObject(), probeFirst ? index1 : index0);
    if (!entry || !inMask(entry->collider->layer(), layerMask)) return 0;
    if (entry->trigger && !includeTriggers) return 0;
    found[entry->id] = entry->collider;
    return 0;
  }
  const btCollisionObject& probe;
  int layerMask;
  bool includeTriggers;
  std::map<uint64_t, Collider*> found;
};

bool below(const Collider& collider, const GameObject* root) {
  return root &&
         (&collider.gameObject() == root || collider.transform().isChildOf(root->transform()));
}

// Keeps the nearest accepted hit of a moving shape. A rejected collider returns the current
// fraction unchanged, so it does not shorten the sweep and hide what lies behind it. The set of
// colliders overlapped at the start is held by reference and must outlive the sweep.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(int mask, bool triggers, const GameObject* skipBelow,
                 const std::map<uint64_t, Collider*>& atStart)
      : layerMask(mask), includeTriggers(triggers), ignore(skipBelow), overlapping(atStart) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryable(proxy, includeTriggers) != nullptr;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorld) override {
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* entry = colliderOf(result.m_hitCollisionObject, child);
    if (!entry || !inMask(entry->collider->layer(), layerMask)) return m_closestHitFraction;
    if ((entry->trigger && !includeTriggers) || overlapping.count(entry->id) ||
        below(*entry->collider, ignore))
      return m_closestHitFraction;
    // Equal fractions keep the collider found first.
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    btVector3 n = normalInWorld ? result.m_hitNormalLocal
                                : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                      result.m_hitNormalLocal;
    if (!n.fuzzyZero()) n.normalize();
    m_closestHitFraction = result.m_hitFraction;
    found = entry;
    normal = n;
    point = result.m_hitPointLocal;  // world space for sweeps
    return result.m_hitFraction;
  }
  int layerMask;
  bool includeTriggers;
  const GameObject* ignore;
  const std::map<uint64_t, Collider*>& overlapping;
  ColliderEntry* found = nullptr;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
};

}  // namespace

// The user pointer is stored as Entry*, not as the derived type, because it passes through void*
// and must come back as the type it went in as. Follow this wherever setUserPointer is called.
Entry* entryOf(const btCollisionObject* object) {
  return object ? static_cast<Entry*>(object->getUserPointer()) : nullptr;
}

// Finds the collider a Bullet object stands for. A collider with its own object is its own answer;
// for a body the child index selects from children, whose order rebuildCompound keeps equal to the
// compound's. An index outside the list falls back to the first child, and a body without children
// gives null.
ColliderEntry* colliderOf(const btCollisionObject* object, int childIndex) {
  Entry* entry = entryOf(object);
  if (!entry) return nullptr;
  if (entry->kind == Entry::Kind::Collider) return static_cast<ColliderEntry*>(entry);
  auto* body = static_cast<BodyEntry*>(entry);
  if (body->children.empty()) return nullptr;
  if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) childIndex = 0;
  return body->children[childIndex];
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
  // The layer test first, from the proxies themselves: most candidates (coins against coins)
  // end here without reaching their entries.
  if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask)) return false;
  const Entry* a = entryOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const Entry* b = entryOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  return a && b && state_.shouldPair(*a, *b);
}

// Decides whether two entries may form a pair at all. Entries of the same group never do: a body,
// its own triggers, and the colliders carried by a character controller. For solids a kinematic
// entry meets only dynamic ones, so two kinematic platforms, or a platform and a static wall, make
// no pair.
bool WorldState::shouldPair(const Entry& a, const Entry& b) const {
  if (!a.pairs || !b.pairs || a.group == b.group) return false;
  if (!layersCollide(a.layer, b.layer)) return false;
  // Triggers need something that moves on one side; solids need something simulated.
  if (a.trigger || b.trigger) return a.motion != Motion::Static || b.motion != Motion::Static;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

WorldState::WorldState(PhysicsWorld& ownerWorld, Engine& ownerEngine)
    : owner(ownerWorld), engine(ownerEngine) {
  world =
      std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
  world->setGravity(btVector3(0, -9.81f, 0));
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders only move when their Transform does; their boxes are refreshed then.
  world->setForceUpdateAllAabbs(false);
  // Moved boxes meet the others in one tree-against-tree pass per step rather than one search of
  // both trees per moving body.
  broadphase.m_deferedcollide = true;
  // Every layer starts out meeting every layer, itself included.
  matrix.fill(~0u);
  // A query may sync before the first step has run, and applySettings needs a step length to work
  // out the damping.
  lastStep = engine.time().fixedDeltaTime;
}

WorldState::~WorldState() {
  // Joints go first because their constraints refer to the bodies. Clearing the pointers in the
  // components lets their later onInactive or destructor find nothing to remove.
  dropAllJoints();
  for (auto& [id, entry] : colliders) {
    removeFromWorld(*entry);
    entry->collider->world_ = nullptr;
    entry->collider->entry_ = nullptr;
  }
  for (auto& [id, entry] : bodies) {
    removeFromWorld(*entry);
    entry->rigidbody->world_ = nullptr;
    entry->rigidbody->entry_ = nullptr;
  }
  // The Bullet world holds pointers to the dispatcher, broadphase, solver and configuration, so it
  // must go while those members still exist.
  world.reset();
}

// ------------------------------------------------------------------ entries

void WorldState::addCollider(Collider& collider) {
  // A repeated call does nothing. Only the entry is made here; shape and Bullet object follow at
  // the next sync. Ids only grow, so appending keeps the list in id order.
  if (collider.entry_) return;
  auto entry = std::make_unique<ColliderEntry>();
  entry->id = nextId++;
  entry->collider = &collider;
  entry->controller = dynamic_cast<CharacterController*>(&collider);
  collider.world_ = &owner;
  collider.entry_ = entry.get();
  colliders.emplace_back(entry->id, std::move(entry));
}

// Takes a collider out at once, even from inside a handler. Its pairs are marked removed and set
// aside, its Bullet object and its place in a compound go, the entry is freed, and only then are
// the survivors told, so their handlers find the world already without it.
void WorldState::removeCollider(Collider& collider, bool sendExits) {
  ColliderEntry* entry = collider.entry_;
  if (!entry) return;
  const uint64_t id = entry->id;
  std::vector<std::pair<PairState, bool>> exits;  // the pair and whether the survivor is side a
  for (size_t i = 0; i < pairs.size(); ++i) {
    auto& [key, pair] = pairs[i];
    if (pair.removed || (key.a != id && key.b != id)) continue;
    pair.removed = true;
    // A pair that began this step and has not been told yet ends untold.
    if (telling && !pair.stayed && i > tellingAt) continue;
    // While a step tells its events the pair stays in place (they are read from there).
    exits.emplace_back(telling ? pair : std::move(pair), key.b == id);
  }
  // While events are being told the list must not shrink, since step walks it by index; step
  // erases the marked pairs when it is done.
  if (!telling) std::erase_if(pairs, [](const auto& item) { return item.second.removed; });
  dropColliderObject(*entry);
  if (BodyEntry* body = entry->body) {
    // The link to the body is cleared before the rebuild because rebuildCompound gathers every
    // built solid collider whose body is this one, and would pick the leaving one up again.
    std::erase(body->children, entry);
    entry->body = nullptr;
    // The compound still holds this shape: rebuild it before the shape goes.
    body->shapeDirty = true;
    rebuildCompound(*body);
  }
  collider.world_ = nullptr;
  collider.entry_ = nullptr;
  std::erase_if(colliders, [id](const auto& item) { return item.first == id; });
  if (!sendExits) return;
  for (auto& [pair, survivorIsA] : exits) deliverSide(pair, survivorIsA, 2);
}

void WorldState::addBody(Rigidbody& rigidbody) {
  if (rigidbody.entry_) return;
  auto entry = std::make_unique<BodyEntry>();
  entry->id = nextId++;
  entry->rigidbody = &rigidbody;
  // A body is its own group, and groupFor gives that group to its colliders, so they never pair
  // with the body they ride on.
  entry->group = entry.get();
  entry->motion = Motion::Dynamic;
  entry->written = transformPose(rigidbody.transform());
  entry->target.target = toBt(entry->written.position, entry->written.rotation);
  entry->placeholder = std::make_unique<btSphereShape>(0.01f);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, &entry->target, entry->placeholder.get(),
                                                btVector3(1, 1, 1));
  entry->body = std::make_unique<btRigidBody>(info);
  entry->body->setUserPointer(static_cast<Entry*>(entry.get()));
  entry->body->setSleepingThresholds(0.1f, 0.1f);
  entry->massApplied = 1.0f;
  rigidbody.world_ = &owner;
  rigidbody.entry_ = entry.get();
  // With several bodies on one object the first one registered keeps the place. The version change
  // makes every collider look for its body again at the next sync.
  bodyByObject.try_emplace(&rigidbody.gameObject(), entry.get());
  ++bodiesVersion;
  bodies.emplace_back(entry->id, std::move(entry));
}

// Undoes addBody. The body leaves the world, its joints with it, before the entry is freed, and
// its colliders are marked unbuilt so that the next syncCollider finds them a new body or makes
// them static.
void WorldState::removeBody(Rigidbody& rigidbody) {
  BodyEntry* entry = rigidbody.entry_;
  if (!entry) return;
  removeFromWorld(*entry);
  // Its colliders become static (or join a body further up) at the next sync.
  for (auto& [id, collider] : colliders)
    if (collider->body == entry) {
      dropColliderObject(*collider);
      collider->body = nullptr;
      collider->built = false;
    }
  rigidbody.world_ = nullptr;
  rigidbody.entry_ = nullptr;
  const uint64_t id = entry->id;
  if (auto it = bodyByObject.find(&rigidbody.gameObject());
      it != bodyByObject.end() && it->second == entry) {
    bodyByObject.erase(it);
    ++bodiesVersion;
    // Another body on the same object takes over.
    for (auto& [otherId, other] : bodies)
      if (other.get() != entry && &other->rigidbody->gameObject() == &rigidbody.gameObject()) {
        bodyByObject.emplace(&rigidbody.gameObject(), other.get());
        break;
      }
  }
  std::erase_if(bodies, [id](const auto& item) { return item.first == id; });
}

// Walks from the collider's own object to the root, so the nearest body wins. Without any bodies
// the walk is skipped.
BodyEntry* WorldState::bodyFor(const Collider& collider) const {
  if (bodyByObject.empty()) return nullptr;
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    if (auto it = bodyByObject.find(&t->gameObject()); it != bodyByObject.end()) return it->second;
  return nullptr;
}

const Entry* WorldState::groupFor(ColliderEntry& entry) {
  // Must run after entry.body is set, as syncCollider does. A controller finds itself on its own
  // object and becomes its own group; any other collider without a body or controller above it
  // stands alone.
  if (entry.body) return entry.body;
  // Colliders carried by a capsule's object do not trigger the capsule itself.
  for (Transform* t = &entry.collider->transform(); t; t = t->parent())
    if (auto* controller = t->gameObject().getComponent<CharacterController>();
        controller && controller->entry_)
      return controller->entry_;
  return &entry;
}

// An out-of-range layer is used as 0 and logged once per entry, not at every sync.
int WorldState::layerOf(ColliderEntry& entry) {
  const int layer = entry.collider->gameObject().layer;
  if (layer >= 0 && layer < kLayerCount) return layer;
  if (!entry.layerReported) {
    entry.layerReported = true;
    logError("physics: \"" + entry.collider->gameObject().path() + "\" is on layer " +
             std::to_string(layer) + "; layers are 0 to 31, so it collides as layer 0");
  }
  return 0;
}

// ------------------------------------------------------------------ poses

Pose WorldState::shapePose(const ColliderEntry& entry) const {
  // The world pose of the shape's centre. A controller's capsule stays upright whatever the
  // rotation of its object. The offset comes from entry.spec, so the spec must be stored before
  // this is called.
  const Transform& transform = entry.collider->transform();
  Pose pose;
  pose.rotation = entry.controller ? Quat(1, 0, 0, 0) : transform.rotation();
  const Vec3& center = entry.collider->center;
  pose.position = center == Vec3(0.0f) ? transform.position() : transform.transformPoint(center);
  if (entry.spec.offset != Vec3(0.0f)) pose.position += pose.rotation * entry.spec.offset;
  return pose;
}

void WorldState::placeObject(ColliderEntry& entry, const Pose& pose) {
  // Solid colliders of a body have no object of their own; their movement is handled by syncBody.
  if (!entry.object || pose == entry.pose) return;
  btVector3 oldMin, oldMax;
  // The old box is taken before the move and joined with the new one, so bodies that rested on the
  // former place wake as well as those at the new one. A floor sliding away wakes what stood on
  // it.
  entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), oldMin, oldMax);
  entry.pose = pose;
  const btTransform placed = toBt(pose.position, pose.rotation);
  entry.object->setWorldTransform(placed);
  entry.object->setInterpolationWorldTransform(placed);
  if (entry.object->getBroadphaseHandle()) {
    world->updateSingleAabb(entry.object.get());
    // Bodies asleep on or against a moved static collider wake up and notice.
    if (entry.motion == Motion::Static && !entry.trigger) {
      btVector3 newMin, newMax;
      entry.object->getCollisionShape()->getAabb(placed, newMin, newMax);
      oldMin.setMin(newMin);
      oldMax.setMax(newMax);
      wakeAround(oldMin, oldMax);
    }
  }
}

void WorldState::wakeAround(const btVector3& min, const btVector3& max) {
  WakeCallback wake;
  // The box is grown by 0.05 on each side, because a resting body may sit a little apart from the
  // surface that carries it.
  broadphase.aabbTest(min - btVector3(0.05f, 0.05f, 0.05f), max + btVector3(0.05f, 0.05f, 0.05f),
                      wake);
}

// ------------------------------------------------------------------ building

// Each proxy carries its layer's bit and the layers it meets, for the pair filter's first test.
int WorldState::layerBit(const Entry& entry) const {
  // Layer 3 gives 8. The shift is unsigned so that layer 31 fits before the cast to Bullet's int.
  return static_cast<int>(1u << (entry.layer & 31));
}
int WorldState::layerMask(const Entry& entry) const {
  return static_cast<int>(matrix[entry.layer & 31]);
}

void WorldState::addToWorld(ColliderEntry& entry) {
  // The broadphase handle tells whether the object is in the world, so a repeated call changes
  // nothing. Group and mask are copied in at this moment; a later change of layer or matrix needs
  // the object taken out and put in again.
  if (entry.object && !entry.object->getBroadphaseHandle()) {
    world->addCollisionObject(entry.object.get(), layerBit(entry), layerMask(entry));
    // Its box as a step would size it (with the contact margin): objects asleep get no other.
    world->updateSingleAabb(entry.object.get());
  }
}

void WorldState::removeFromWorld(ColliderEntry& entry) {
  if (entry.object && entry.object->getBroadphaseHandle())
    world->removeCollisionObject(entry.object.get());
}

void WorldState::addToWorld(BodyEntry& entry) {
  if (entry.inWorld) return;
  // Bullet gives the body the world's gravity here unless its flags forbid it, which is why
  // syncBody runs applySettings before this.
  world->addRigidBody(entry.body.get(), layerBit(entry), layerMask(entry));
  entry.inWorld = true;
}

void WorldState::removeFromWorld(BodyEntry& entry) {
  if (!entry.inWorld) return;
  // A constraint must not outlive its bodies' stay in the world. syncJoints makes it again when
  // both are back.
  dropJointsOf(entry);
  world->removeRigidBody(entry.body.get());
  entry.inWorld = false;
}

// Removes the collider's own object, or marks its body's compound for a rebuild when the collider
// was part of it. The shape itself is kept, since that compound may still point to it.
void WorldState::dropColliderObject(ColliderEntry& entry) {
  removeFromWorld(entry);
  entry.object.reset();
  if (entry.body && entry.childIndex >= 0) entry.body->shapeDirty = true;
  entry.childIndex = -1;
}

// Gives a collider its own Bullet object: static solids, triggers and controllers come here, while
// solid colliders of a body become compound children. A trigger riding on a dynamic body gets the
// kinematic flag, because its Transform moves it and not the solver.
void WorldState::buildColliderObject(ColliderEntry& entry) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(entry.shape.get());
  object->setUserPointer(static_cast<Entry*>(&entry));
  int flags = entry.motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT
                                             : btCollisionObject::CF_KINEMATIC_OBJECT;
  if (entry.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (entry.controller) flags |= btCollisionObject::CF_CHARACTER_OBJECT;
  object->setCollisionFlags(flags);
  if (entry.motion != Motion::Static) object->setActivationState(DISABLE_DEACTIVATION);
  // Bullet refreshes the boxes of active objects every step; a solid static one is moved only
  // by placeObject, which refreshes its box itself. Moving bodies still meet it.
  else if (!entry.trigger)
    object->setActivationState(ISLAND_SLEEPING);
  entry.pose = shapePose(entry);
  const btTransform placed = toBt(entry.pose.position, entry.pose.rotation);
  object->setWorldTransform(placed);
  object->setInterpolationWorldTransform(placed);
  entry.object = std::move(object);
  addToWorld(entry);
}

void WorldState::syncCollider(ColliderEntry& entry) {
  // Brings one collider up to date in the cheapest way that fits: nothing, a move, or a full
  // rebuild. The spec is worked out every time, since a size field can change while the object
  // stands still.
  Collider& collider = *entry.collider;
  // Most colliders stand still: their tree, center and the set of bodies are as last time.
  const bool still = sameChain(collider.transform(), entry.chain) &&
                     entry.chainCenter == collider.center && entry.chainBodies == bodiesVersion &&
                     entry.built;
  entry.chainCenter = collider.center;
  entry.chainBodies = bodiesVersion;
  // A controller never joins a body, even below a Rigidbody.
  BodyEntry* body = entry.controller ? nullptr : still ? entry.body : bodyFor(collider);
  if (!still) entry.scale = collider.transform().lossyScale();
  const ShapeSpec spec = collider.shapeSpec(entry.scale);
  const bool trigger = !entry.controller && collider.isTrigger;
  const int layer = layerOf(entry);
  Motion motion = Motion::Static;
  if (entry.controller)
    motion = Motion::Kinematic;
  else if (body)
    motion = body->rigidbody->isKinematic ? Motion::Kinematic : Motion::Dynamic;
  // Anything that alters the shape, the pair rules or the owning body needs a rebuild; a mere move
  // does not.
  const bool rebuild = !entry.built || body != entry.body || !(spec == entry.spec) ||
                       trigger != entry.trigger || layer != entry.layer || motion != entry.motion;
  if (!rebuild) {
    if (entry.object && !still) placeObject(entry, shapePose(entry));
    return;
  }
  // Remembered before dropColliderObject resets childIndex, which is what tells that the collider
  // was inside a compound.
  BodyEntry* formerBody = entry.childIndex >= 0 ? entry.body : nullptr;
  dropColliderObject(entry);
  // Unbuilt colliders are left out by rebuildCompound, so the former body's new compound no longer
  // points to the shape that is replaced below.
  entry.built = false;
  // Its old compound still holds the old shape: take it out before the shape goes.
  if (formerBody) rebuildCompound(*formerBody);
  entry.built = true;
  entry.spec = spec;
  entry.trigger = trigger;
  entry.layer = layer;
  entry.motion = motion;
  entry.body = body;
  entry.group = groupFor(entry);
  entry.shape = makeShape(spec);
  if (body && !trigger) {
    body->shapeDirty = true;  // joins the compound when the body rebuilds it
  } else {
    buildColliderObject(entry);
  }
}

void WorldState::rebuildCompound(BodyEntry& entry) {
  // The shape is swapped with the body out of the world, so Bullet keeps no pairs made for the old
  // one. A body that was not in the world stays out.
  const bool wasInWorld = entry.inWorld;
  removeFromWorld(entry);
  entry.children.clear();
  for (auto& [id, collider] : colliders)
    if (collider->body == &entry && !collider->trigger && collider->built && collider->shape)
      entry.children.push_back(collider.get());
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(entry.children.size()));
  const Pose bodyPose = transformPose(entry.rigidbody->transform());
  const btTransform bodyInverse = toBt(bodyPose.position, bodyPose.rotation).inverse();
  for (size_t i = 0; i < entry.children.size(); ++i) {
    ColliderEntry& child = *entry.children[i];
    const Pose pose = shapePose(child);
    // Child poses are relative to the body's Transform. A collider 2 units along X from a body at
    // (5,0,0) with no rotation gets the offset (2,0,0).
    child.childTransform = bodyInverse * toBt(pose.position, pose.rotation);
    child.childIndex = static_cast<int>(i);
    compound->addChildShape(child.childTransform, child.shape.get());
  }
  // A body without solid colliders still falls and answers to forces, using the placeholder, but
  // meets nothing.
  entry.pairs = !entry.children.empty();
  entry.body->setCollisionShape(entry.pairs ? static_cast<btCollisionShape*>(compound.get())
                                            : entry.placeholder.get());
  // The old compound is freed only here, after the body has been pointed at the new shape.
  entry.compound = std::move(compound);
  entry.shapeDirty = false;
  // No accepted mass is negative, so this makes applySettings work out the inertia again for a
  // body that is not kinematic.
  entry.massApplied = -1;  // the inertia follows the new shape
  if (wasInWorld) addToWorld(entry);
}

// Copies the Rigidbody's fields to Bullet, each group only when it differs from what was last
// applied. This matters for sleep: most of these branches wake the body, and doing so at every
// sync would keep it from resting.
void WorldState::applySettings(BodyEntry& entry) {
  Rigidbody& rigidbody = *entry.rigidbody;
  btRigidBody& body = *entry.body;
  float mass = rigidbody.mass;
  // The negated test also catches NaN; isfinite catches infinity. The error is logged once per
  // entry.
  if (!(mass > 0) || !std::isfinite(mass)) {
    if (!entry.massReported) {
      entry.massReported = true;
      std::ostringstream text;
      text << "physics: Rigidbody on \"" << rigidbody.gameObject().path() << "\" has mass " << mass
           << "; a mass must be above 0, using 1";
      logError(text.str());
    }
    mass = 1.0f;
  }
  const bool kinematic = rigidbody.isKinematic;
  if (kinematic != entry.kinematicApplied || (!kinematic && mass != entry.massApplied)) {
    if (kinematic) {
      // Mass 0 makes Bullet mark the body static, so the static flag has to be cleared after this
      // call, where the kinematic one is set.
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
      // Bullet's ordinary state change does nothing on an object with deactivation disabled, so
      // the state is forced to let a formerly kinematic body sleep again.
      if (entry.kinematicApplied || body.getActivationState() == DISABLE_DEACTIVATION)
        body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    entry.kinematicApplied = kinematic;
    entry.massApplied = mass;
    entry.motion = kinematic ? Motion::Kinematic : Motion::Dynamic;
  }
  if (rigidbody.useGravity != entry.gravityApplied) {
    entry.gravityApplied = rigidbody.useGravity;
    if (rigidbody.useGravity) {
      // The flag decides whether Bullet hands out world gravity by itself, for example when the
      // body is added again; the explicit call changes the body now.
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(world->getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
    body.activate(true);
  }
  if (rigidbody.drag != entry.dragApplied || rigidbody.angularDrag != entry.angularDragApplied ||
      lastStep != entry.stepApplied) {
    entry.dragApplied = rigidbody.drag;
    entry.angularDragApplied = rigidbody.angularDrag;
    // The damping depends on the step length as well as on the drag, so a changed step must
    // recompute it.
    entry.stepApplied = lastStep;
    body.setDamping(dampingFor(rigidbody.drag, lastStep),
                    dampingFor(rigidbody.angularDrag, lastStep));
  }
  if (rigidbody.constraints != entry.constraintsApplied) {
    entry.constraintsApplied = rigidbody.constraints;
    using C = RigidbodyConstraints;
    // Each frozen axis gets factor 0, a free one 1: FreezePositionY gives a linear factor of
    // (1,0,1), so neither forces nor contacts move the body along Y.
    auto free = [&](C flag) { return hasConstraint(rigidbody.constraints, flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(
        btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
    body.setAngularFactor(
        btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
    body.activate(true);
  }
}

void WorldState::syncBody(BodyEntry& entry) {
  // Order matters here: out of the world if its kind or layer changed, new shape, settings, pose,
  // and only then in again, so Bullet makes its pairs from the final state.
  Rigidbody& rigidbody = *entry.rigidbody;
  btRigidBody& body = *entry.body;
  int layer = rigidbody.gameObject().layer;
  if (layer < 0 || layer >= kLayerCount) layer = 0;
  const bool kinematic = rigidbody.isKinematic;
  // A change in kind or layer changes which pairs Bullet makes: the body goes in again.
  if (entry.inWorld && (layer != entry.layer || kinematic != entry.kinematicApplied))
    removeFromWorld(entry);
  entry.layer = layer;
  if (entry.shapeDirty) rebuildCompound(entry);
  applySettings(entry);

  const Pose now = transformPose(rigidbody.transform());
  if (kinematic) {
    Pose target = now;
    // For a kinematic body a requested pose is only read here. writeBack clears it after the step,
    // so a query that syncs in between does not use it up.
    if (entry.movePosition) target.position = *entry.movePosition;
    if (entry.moveRotation) target.rotation = *entry.moveRotation;
    const btTransform placed = toBt(target.position, target.rotation);
    const bool moved = !(placed == body.getWorldTransform());
    entry.target.target = placed;
    // Bullet derives a kinematic body's velocity from the distance between the interpolation pose
    // and the new one, and pushes others with it. For a body already in the world the old pose is
    // therefore left alone; one just entering starts without a jump.
    if (!entry.inWorld) body.setInterpolationWorldTransform(placed);
    body.setWorldTransform(placed);
    if (moved && entry.inWorld) world->updateSingleAabb(&body);
  } else {
    // Someone moved the Transform (or asked for a pose): the body is placed there.
    const bool teleport = !(now == entry.written) || entry.movePosition || entry.moveRotation;
    // written holds the Transform as this code last left it, so any difference means somebody else
    // moved the object. The interpolation pose is set too, so that the jump does not appear as
    // motion.
    if (teleport) {
      Pose target = now;
      if (entry.movePosition) target.position = *entry.movePosition;
      if (entry.moveRotation) target.rotation = *entry.moveRotation;
      const btTransform placed = toBt(target.position, target.rotation);
      body.setWorldTransform(placed);
      body.setInterpolationWorldTransform(placed);
      body.activate(true);
      if (entry.inWorld) world->updateSingleAabb(&body);
      if (entry.movePosition || entry.moveRotation) {
        rigidbody.transform().setPosition(target.position);
        rigidbody.transform().setRotation(target.rotation);
      }
      // Read back from the Transform rather than copied from target, since going through parents
      // can round the values and would otherwise look like a new move at the next sync.
      entry.written = transformPose(rigidbody.transform());
      entry.movePosition.reset();
      entry.moveRotation.reset();
    }
    entry.target.target = body.getWorldTransform();
  }
  addToWorld(entry);
  if (!entry.inWorld) return;
  // Child colliders that moved relative to the body.
  if (entry.compound) {
    const btTransform bodyInverse = body.getWorldTransform().inverse();
    bool moved = false;
    for (ColliderEntry* child : entry.children) {
      // A collider on the body's own object moves rigidly with it, so only its center or scale can
      // shift it. Colliders on child objects are checked each time, because their own Transforms
      // may have moved.
      const bool own = &child->collider->gameObject() == &rigidbody.gameObject();
      if (own && child->collider->center == child->childCenter && child->scale == child->childScale)
        continue;
      child->childCenter = own ? child->collider->center : Vec3(0.0f);
      child->childScale = own ? child->scale : Vec3(0.0f);
      const Pose pose = shapePose(*child);
      const btTransform relative = bodyInverse * toBt(pose.position, pose.rotation);
      // Poses worked out from world matrices differ by rounding; such noise must not cause an
      // update.
      if (nearlyEqual(relative, child->childTransform)) continue;
      child->childTransform = relative;
      // The false puts off recomputing the compound's bounds until all children are done.
      entry.compound->updateChildTransform(child->childIndex, relative, false);
      moved = true;
    }
    if (moved) {
      entry.compound->recalculateLocalAabb();
      world->updateSingleAabb(&body);
    }
  }
  if (!body.isActive() && !kinematic && !(now == entry.written)) body.activate(true);
}

void WorldState::sync() {
  if (refilter) {
    // Pairs are filtered when Bullet makes them: after a matrix change everything goes in again.
    refilter = false;
    for (auto& [id, entry] : colliders) removeFromWorld(*entry);
    // Taking bodies out also drops their joints; syncJoints below makes them again from the
    // current pose.
    for (auto& [id, entry] : bodies) removeFromWorld(*entry);
    for (auto& [id, entry] : colliders) addToWorld(*entry);
    for (auto& [id, entry] : bodies) addToWorld(*entry);
  }
  // Colliders come first because they mark the compounds that syncBody then rebuilds. Joints come
  // last because they need both bodies in the world.
  for (auto& [id, entry] : colliders) syncCollider(*entry);
  for (auto& [id, entry] : bodies) syncBody(*entry);
  syncJoints();
}

// ------------------------------------------------------------------ stepping

void WorldState::applyForces() {
  // Forces, torques and impulses gathered since the last step are used up by it. For a kinematic
  // body, or one out of the world, they are thrown away, so they cannot all act at once later on.
  for (auto& [id, entry] : bodies) {
    if (!entry->inWorld || entry->rigidbody->isKinematic) {
      entry->force = entry->torque = entry->impulse = entry->torqueImpulse = Vec3(0.0f);
      continue;
    }
    btRigidBody& body = *entry->body;
    const Rigidbody& rigidbody = *entry->rigidbody;
    const Vec3 force = entry->force + rigidbody.constantForce;
    const Vec3 torque = entry->torque + rigidbody.constantTorque;
    const bool pushed = force != Vec3(0.0f) || torque != Vec3(0.0f) ||
                        entry->impulse != Vec3(0.0f) || entry->torqueImpulse != Vec3(0.0f);
    if (pushed) {
      // A sleeping body ignores forces, so it is woken first. A nonzero constant force does this
      // at every step and so keeps its body awake.
      body.activate(true);
      body.applyCentralForce(toBt(force));
      body.applyTorque(toBt(torque));
      body.applyCentralImpulse(toBt(entry->impulse));
      body.applyTorqueImpulse(toBt(entry->torqueImpulse));
    }
    entry->force = entry->torque = entry->impulse = entry->torqueImpulse = Vec3(0.0f);
  }
}

void WorldState::writeBack() {
  // Copies the simulated poses to the Transforms. A kinematic body follows its Transform, so it is
  // written only when a pose was requested for it, and that request ends here.
  for (auto& [id, entry] : bodies) {
    if (!entry->inWorld) continue;
    Transform& transform = entry->rigidbody->transform();
    if (entry->rigidbody->isKinematic) {
      if (!entry->movePosition && !entry->moveRotation) continue;
      entry->movePosition.reset();
      entry->moveRotation.reset();
    }
    const btTransform& pose = entry->body->getWorldTransform();
    // A body Bullet left where it was (asleep, or resting) keeps the Transform it has.
    if (pose == entry->wroteBack && !entry->rigidbody->isKinematic) continue;
    entry->wroteBack = pose;
    transform.setPosition(fromBt(pose.getOrigin()));
    transform.setRotation(glm::normalize(fromBt(pose.getRotation())));
    // Recorded so that the next syncBody does not mistake this write for a teleport.
    entry->written = transformPose(transform);
  }
}

void WorldState::step(float seconds) {
  lastStep = seconds;
  sync();
  applyForces();
  for (auto& [id, entry] : bodies) {
    // Kept from before the simulation, because the solver takes the impact speed away;
    // collectPairs uses them for relativeVelocity.
    entry->stepVelocity = entry->body->getLinearVelocity();
    entry->stepAngularVelocity = entry->body->getAngularVelocity();
    entry->stepCenter = entry->body->getCenterOfMassPosition();
  }
  // With 0 substeps Bullet advances by exactly the given time in one go, without gathering or
  // splitting it.
  world->stepSimulation(seconds, 0, seconds);
  aabbsStale = true;
  writeBack();

  // Both lists are in key order: one walk tells which pairs began, stayed and ended.
  collectPairs();
  // For example, old keys (1,2),(1,5) and found keys (1,5),(2,3): (1,2) is smaller than the first
  // found key and has ended, (1,5) matches and stays, (2,3) finds no partner and begins. What is
  // left of the old list at the end has ended too.
  exiting.clear();
  size_t old = 0;
  for (auto& [key, pair] : foundPairs) {
    for (; old < pairs.size() && pairs[old].first < key; ++old)
      exiting.push_back(std::move(pairs[old].second));
    pair.stayed = old < pairs.size() && pairs[old].first == key;
    if (pair.stayed) ++old;
  }
  for (; old < pairs.size(); ++old) exiting.push_back(std::move(pairs[old].second));
  // The lists trade places, so the old one's storage is used again in the next step.
  std::swap(pairs, foundPairs);
  // Ended pairs first, then the touching ones; a handler that switches a collider off meanwhile
  // ends its pairs at once, and they are told nothing more.
  telling = true;
  for (const PairState& pair : exiting) deliver(pair, 2);
  for (tellingAt = 0; tellingAt < pairs.size(); ++tellingAt) {
    const PairState& pair = pairs[tellingAt].second;
    // The phases are 0 for enter, 1 for stay and 2 for exit.
    if (!pair.removed) deliver(pair, pair.stayed ? 1 : 0);
  }
  telling = false;
  std::erase_if(pairs, [](const auto& item) { return item.second.removed; });
}

void WorldState::collectPairs() {
  // Velocity at a point of a turning body is v + w x r, with r measured from the centre of mass. A
  // controller reports its own velocity, and a collider without a body counts as still.
  auto velocityAt = [](const ColliderEntry& entry, const btVector3& point) {
    if (entry.controller) return toBt(entry.controller->velocity());
    if (!entry.body) return btVector3(0, 0, 0);
    const BodyEntry& body = *entry.body;
    return body.stepVelocity + body.stepAngularVelocity.cross(point - body.stepCenter);
  };
  touching.clear();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderEntry* first = colliderOf(manifold->getBody0(), point.m_index0);
      ColliderEntry* second = colliderOf(manifold->getBody1(), point.m_index1);
      if (!first || !second || first == second) continue;
      const bool trigger = first->trigger || second->trigger;
      // Triggers need real overlap, while solids count as touching with a small gap, so a resting
      // contact does not flicker between exit and enter.
      if (point.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      // Bullet's normal points from body 1 toward body 0.
      btVector3 normal = point.m_normalWorldOnB;
      // The smaller id always comes first, giving a pair the same key whichever way Bullet orders
      // it. The normal is turned along, so it always points toward the first collider.
      const bool swap = second->id < first->id;
      if (swap) {
        std::swap(first, second);
        normal = -normal;
      }
      const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
      touching.push_back(
          {{first->id, second->id}, first, second, trigger, at, normal, point.getDistance()});
    }
  }
  // Points of one pair together, each pair's in the order Bullet gave them.
  std::stable_sort(touching.begin(), touching.end(),
                   [](const TouchPoint& x, const TouchPoint& y) { return x.key < y.key; });
  size_t count = 0;
  for (size_t i = 0; i < touching.size();) {
    const TouchPoint& lead = touching[i];
    // Elements left from earlier steps are filled again, so their point lists keep their memory;
    // the resize at the end cuts off what this step did not need.
    if (count == foundPairs.size()) foundPairs.emplace_back();
    auto& [key, pair] = foundPairs[count++];
    key = lead.key;
    pair.a = lead.first->collider;
    pair.b = lead.second->collider;
    pair.trigger = lead.trigger;
    // Second minus first, as side a sees it. A ball (id 2) landing at 5 on a floor (id 1) gives
    // velocity (0,-5,0) and normal (0,-1,0), whose product is positive while closing in. For the
    // ball, deliverSide negates both.
    pair.relativeVelocity =
        fromBt(velocityAt(*lead.second, lead.at) - velocityAt(*lead.first, lead.at));
    pair.stayed = pair.removed = false;
    pair.points.clear();
    for (; i < touching.size() && touching[i].key == lead.key; ++i)
      if (!lead.trigger)
        pair.points.push_back(
            {fromBt(touching[i].at), fromBt(touching[i].normal), touching[i].separation});
  }
  foundPairs.resize(count);
}

const std::vector<std::pair<Component*, ContactHandler*>>& WorldState::handlersOn(
    const GameObject& object) {
  // Components come and go only with a new version of the world; the cast is made once per
  // object and version rather than once per contact.
  if (handlersVersion != engine.worldVersion()) {
    handlersVersion = engine.worldVersion();
    handlersByObject.clear();
  }
  auto [it, added] = handlersByObject.try_emplace(&object);
  if (added)
    for (auto& component : object.components())
      if (auto* handler = dynamic_cast<ContactHandler*>(component.get()))
        it->second.emplace_back(component.get(), handler);
  return it->second;
}

void WorldState::deliver(const PairState& pair, int phase) {
  deliverSide(pair, true, phase);
  deliverSide(pair, false, phase);
}

void WorldState::deliverSide(const PairState& pair, bool sideA, int phase) {
  Collider* self = sideA ? pair.a.get() : pair.b.get();
  Collider* other = sideA ? pair.b.get() : pair.a.get();
  // A destroyed collider gives null and one switched off has no entry; neither side's handlers are
  // called then.
  if (!self || !other || !self->entry_) return;
  // Every running handler on the collider's object and on its body's object.
  // Local: a handler may switch a collider off, which delivers its exits at once, in here.
  std::vector<std::pair<Ref<Component>, ContactHandler*>> handlers;
  auto gather = [&](GameObject& object) {
    if (object.isDestroyQueued()) return;
    for (const auto& [component, handler] : handlersOn(object))
      if (component->isActiveAndEnabled()) handlers.emplace_back(component, handler);
  };
  gather(self->gameObject());
  // The body's object is added only when it is a different one, so no component is called twice
  // for one pair.
  if (Rigidbody* rigidbody = self->attachedRigidbody();
      rigidbody && &rigidbody->gameObject() != &self->gameObject())
    gather(rigidbody->gameObject());
  if (handlers.empty()) return;

  Contact contact;
  if (!pair.trigger) {
    contact.thisCollider = self;
    contact.other = other;
    contact.gameObject = &other->gameObject();
    contact.rigidbody = other->attachedRigidbody();
    // The pair is stored as side a sees it; for side b the normals and the relative velocity
    // change sign, while points and separations are the same for both.
    const float sign = sideA ? 1.0f : -1.0f;
    contact.relativeVelocity = pair.relativeVelocity * sign;
    for (const ContactPoint& point : pair.points)
      contact.points.push_back({point.point, point.normal * sign, point.separation});
    if (!contact.points.empty()) {
      contact.point = contact.points.front().point;
      contact.normal = contact.points.front().normal;
    }
  }
  for (auto& [ref, handler] : handlers) {
    // An earlier handler in this loop may have destroyed or disabled this component, so it is
    // looked at again just before its call.
    Component* component = ref.get();
    if (!component || !component->isActiveAndEnabled()) continue;
    if (!pair.a || !pair.b) return;  // a handler destroyed one of the two at once
    if (pair.trigger) {
      if (phase == 0)
        handler->onTriggerEnter(*other);
      else if (phase == 1)
        handler->onTriggerStay(*other);
      else
        handler->onTriggerExit(*other);
    } else {
      if (phase == 0)
        handler->onContactEnter(contact);
      else if (phase == 1)
        handler->onContactStay(contact);
      else
        handler->onContactExit(contact);
    }
  }
}

}  // namespace detail

// ------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), state_(std::make_unique<detail::WorldState>(*this, engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float step) { state_->step(step); }

Vec3 PhysicsWorld::gravity() const { return detail::fromBt(state_->world->getGravity()); }

void PhysicsWorld::setGravity(const Vec3& gravity) {
  state_->world->setGravity(detail::toBt(gravity));
  for (auto& [id, entry] : state_->bodies)
    if (entry->inWorld) entry->body->activate(true);
}

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
    logError("physics: setLayerCollision(" + std::to_string(layerA) + ", " +
             std::to_string(layerB) + "): layers are 0 to 31");
    return;
  }
  // Written in both directions because the filter tests only one. Separating layers 2 and 5 clears
  // bit 5 in row 2 and bit 2 in row 5.
  auto set = [&](int a, int b) {
    if (collide)
      state_->matrix[a] |= 1u << b;
    else
      state_->matrix[a] &= ~(1u << b);
  };
  const bool before = state_->layersCollide(layerA, layerB);
  set(layerA, layerB);
  set(layerB, layerA);
  // Bullet filters a pair once, when it is made, so a real change asks the next sync to put
  // everything in again. Setting the value it already has costs nothing.
  if (before != collide) state_->refilter = true;
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
  // Out-of-range layers collide with nothing here and, unlike in setLayerCollision, are not
  // logged.
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return state_->layersCollide(layerA, layerB);
}

// Called by the queries before they ask Bullet anything, so they see new colliders and moved
// Transforms without waiting for a step.
void PhysicsWorld::syncTransforms() {
  state_->sync();
  // Bodies moved in the last step; Bullet refreshes their boxes only at the start of the next.
  if (state_->aabbsStale) {
    state_->aabbsStale = false;
    state_->world->updateAabbs();
  }
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, int layerMask,
                                                 bool includeTriggers) {
  const float length = glm::length(direction);
  // The negated tests reject NaN as well as zero and negative values; such a ray hits nothing.
  if (!(length > 1e-9f) || !(maxDistance > 0) || !std::isfinite(length)) return {};
  syncTransforms();
  // The cap makes an infinite maxDistance usable as an end point. The direction need not be of
  // unit length: (0,0,2) with maxDistance 5 ends 5 units along Z.
  const float reach = std::min(maxDistance, 1e6f);
  const btVector3 from = detail::toBt(origin);
  const btVector3 to = detail::toBt(origin + direction / length * reach);
  detail::RayCollector collector(layerMask, includeTriggers, from, to);
  state_->world->rayTest(from, to, collector);
  auto& hits = collector.hits;
  std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
    // Equal distances are ordered by id, so the result does not depend on the order in which
    // Bullet visits the colliders.
    return x.first.distance != y.first.distance ? x.first.distance < y.first.distance
                                                : x.second < y.second;
  });
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (auto& [hit, id] : hits) out.push_back(hit);
  return out;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask, RaycastHit& hit, bool includeTriggers) {
  // Gathers and sorts all hits and takes the nearest. On a miss hit keeps the value it had.
  std::vector<RaycastHit> hits =
      raycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, RaycastHit& hit, int layerMask,
                              bool includeTriggers, const GameObject* ignore) {
  const float length = glm::length(direction);
  if (!(length > 1e-9f) || !(maxDistance > 0) || !std::isfinite(length) || !(radius > 0))
    return false;
  syncTransforms();
  btSphereShape sphere(radius);
  // What the sphere starts inside is not met (as the common engines do).
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::toBt(origin)));
  // Every layer and trigger is collected here, whatever the caller asked for: the set only serves
  // to skip colliders, and the sweep applies the caller's own mask.
  detail::OverlapCollector atStart(probe, kAllLayers, true);
  state_->world->contactTest(&probe, atStart);

  const float reach = std::min(maxDistance, 1e6f);
  const Vec3 unit = direction / length;
  const btTransform from(btQuaternion::getIdentity(), detail::toBt(origin));
  const btTransform to(btQuaternion::getIdentity(), detail::toBt(origin + unit * reach));
  detail::SweepCollector sweep(layerMask, includeTriggers, ignore, atStart.found);
  state_->world->convexSweepTest(&sphere, from, to, sweep);
  if (!sweep.found) return false;
  hit = RaycastHit{};
  hit.collider = sweep.found->collider;
  hit.gameObject = &hit.collider->gameObject();
  hit.rigidbody = sweep.found->body ? sweep.found->body->rigidbody : nullptr;
  // This is how far the sphere's centre travels before touching, not the distance to the contact
  // point. A fraction of 0.25 over a reach of 8 gives 2.
  hit.distance = sweep.m_closestHitFraction * reach;
  hit.point = detail::fromBt(sweep.point);
  hit.normal = detail::fromBt(sweep.normal);
  return true;
}

namespace {

std::vector<Collider*> overlap(detail::WorldState& state, btCollisionShape& shape,
                               const Vec3& center, const Quat& rotation, int layerMask,
                               bool includeTriggers) {
  // The probe is never added to the world; contactTest checks it against the world's objects once.
  // The results come out in id order, from the collector's map.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(detail::toBt(center, glm::normalize(rotation)));
  detail::OverlapCollector collector(probe, layerMask, includeTriggers);
  state.world->contactTest(&probe, collector);
  std::vector<Collider*> out;
  for (auto& [id, collider] : collector.found) out.push_back(collider);
  return out;
}

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& rotation, int layerMask,
                                                bool includeTriggers) {
  syncTransforms();
  ShapeSpec spec;
  // Negative half extents are taken as their absolute value, and makeShape raises zeros to its
  // minimum. The spec's kind is a box by default.
  spec.halfExtents = glm::abs(halfExtents);
  auto shape = detail::makeShape(spec);
  return overlap(*state_, *shape, center, rotation, layerMask, includeTriggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, int layerMask,
                                                   bool includeTriggers) {
  syncTransforms();
  // A zero or negative radius becomes a tiny sphere, so the query acts almost like a point test.
  btSphereShape shape(std::max(radius, 1e-4f));
  return overlap(*state_, shape, center, Quat(1, 0, 0, 0), layerMask, includeTriggers);
}

// ------------------------------------------------------------------ free functions

PhysicsWorld& world(Engine& engine) { return engine.system<PhysicsWorld>(); }

void setLayerCollision(int layerA, int layerB, bool collide) {
  // Without a current engine the call does nothing; the free queries below return false or an
  // empty list in that case.
  if (Engine* engine = Engine::current()) world(*engine).setLayerCollision(layerA, layerB, collide);
}

bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
             RaycastHit& hit, bool includeTriggers) {
  Engine* engine = Engine::current();
  return engine &&
         world(*engine).raycast(origin, direction, maxDistance, layerMask, hit, includeTriggers);
}

std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   int layerMask, bool includeTriggers) {
  Engine* engine = Engine::current();
  if (!engine) return {};
  return world(*engine).raycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
}

std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                  int layerMask, bool includeTriggers) {
  Engine* engine = Engine::current();
  if (!engine) return {};
  return world(*engine).overlapBox(center, halfExtents, rotation, layerMask, includeTriggers);
}

}  // namespace engine::physics
