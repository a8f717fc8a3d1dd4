#include "platform/physics/world_impl.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/physics/bullet_heap.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_dispatcher.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace platform {
namespace {

bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderBinding*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderBinding*>(s1->getUserPointer());
  if (!c0 || !c1) return true;
  return Physics::PairCollides(*c0->collider, *c1->collider);
}

// Which objects may form pairs at all; decided once per pair, from what the objects are, which
// only changes when an object is rebuilt (and so re-added).
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    WorldObject* a = Info(static_cast<btCollisionObject*>(p0->m_clientObject));
    WorldObject* b = Info(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    const uint8_t roles = a->role | b->role;
    if (roles & kRoleInert) return false;
    if (a->body && a->body == b->body) return false;  // one body: its triggers and its solids
    // A trigger reports what overlaps it when at least one side is a rigid body; otherwise the
    // pair matters only when something in it moves by itself.
    if (roles & kRoleTrigger) return (roles & kRoleRigid) != 0;
    return (roles & kRoleDynamic) != 0;
  }
};

// Room in Bullet's pools for the pairs of the colliders that are on when the scene's world is made
// (its load); colliders that come on later make the pools grow (see PhysicsDispatcher).
int CollidersOn(const Scene& scene) {
  int colliders = 0;
  for (const Collider* c : scene.FindObjectsOfType<Collider>()) {
    if (c->enabled()) ++colliders;
  }
  return colliders;
}

btDefaultCollisionConstructionInfo PoolSizes(int colliders) {
  // Per collider, with room to spare: in the densest crowd measured (2,000 insects of five
  // colliders each on 100 x 100) a collider took 1.1 contact manifolds and 1.9 collision
  // algorithms at most. A manifold is 880 bytes, so the room is not given lightly.
  constexpr int kManifoldsPerCollider = 2;
  constexpr int kAlgorithmsPerCollider = 3;
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize =
      std::max(info.m_defaultMaxPersistentManifoldPoolSize, kManifoldsPerCollider * colliders);
  info.m_defaultMaxCollisionAlgorithmPoolSize =
      std::max(info.m_defaultMaxCollisionAlgorithmPoolSize, kAlgorithmsPerCollider * colliders);
  return info;
}

}  // namespace

btTransform BodyPose(const Transform& t) {
  // A root's pose is its local one; this spares building its matrix for every moved body.
  if (!t.parent()) return btTransform(ToBt(t.localRotation()), ToBt(t.localPosition()));
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(LocalCenter(c))));
}

btTransform LocalPose(const btTransform& bodyPose, const Collider& c) {
  return bodyPose.inverseTimes(ColliderPose(c));
}

// --- Set-up ---------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(const Scene& s) : scene(&s) {
  // Done before main already; the call keeps the heap in every program that makes a world.
  BulletHeap::Install();
  const int colliders = CollidersOn(s);
  // Each pair with a compound and each contact report takes small blocks of its own (child
  // algorithm lists of 32 and 48 bytes, manifold lists) for as long as it lasts. Made at the
  // load, room for a few of those per collider and one of each other small size lets the
  // crowds that gather in play (insects in the pit after a pickup) find them free instead of
  // growing the heap; on the shipped levels it cut the heap's growth in play by four fifths.
  // The rest is Bullet's own tables and broadphase nodes growing past their peaks.
  for (size_t size = 16; size <= 128; size += 16) {
    const size_t perCollider = (size == 32 || size == 48) ? 4 : 1;
    BulletHeap::KeepFree(size, perCollider * static_cast<size_t>(colliders));
  }
  configuration = std::make_unique<btDefaultCollisionConfiguration>(PoolSizes(colliders));
  // The lists a step, a query or a removal fills start with room for one entry per collider
  // of the scene at its load, so that in play they grow only past that.
  const size_t room = static_cast<size_t>(colliders);
  pairs.reserve(room);
  found.reserve(room);
  events.reserve(room);
  candidates.reserve(room);
  hits.reserve(room);
  graveyard.reserve(room);
  staleBoxes.Reserve(room);
  inBullet.Reserve(room);
  // A drain hands its list's room to the set it empties, so both need it.
  drainedBodies.reserve(room);
  drainedColliders.reserve(room);
  rebinds.reserve(room);
  ScratchAt(exitLists, 1, kExitRoom);  // the first two nestings of removals inside reports
  dispatcher = std::make_unique<PhysicsDispatcher>(configuration.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), configuration.get());
  filter = std::make_unique<PairFilter>();
  ghostCallback = std::make_unique<btGhostPairCallback>();
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  cache->setOverlapFilterCallback(filter.get());
  cache->setInternalGhostPairCallback(ghostCallback.get());
  // Static objects sleep and are refreshed by hand when they move.
  world->setForceUpdateAllAabbs(false);
  gravity = Physics::gravity();
  world->setGravity(ToBt(gravity));
  // Process-wide in Bullet; every world installs the same function.
  gCompoundChildShapePairCallback = ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = ChildShapesMayTouch;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Bullet's world removes each object from every pair on destruction, which costs the whole
  // pair list per object; emptying the list first makes each of those removals trivial.
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  btBroadphasePairArray& array = cache->getOverlappingPairArray();
  while (array.size() > 0) {
    btBroadphasePair& pair = array[array.size() - 1];
    cache->removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher.get());
  }
  world.reset();
  graveyard.clear();
  // Normally none: a world goes when its last component does. The records go with the pools.
  for (uint32_t i = 0; i < colliderPool.slotCount(); ++i) {
    if (colliderPool.used(i)) colliderPool[i].collider->binding_ = {};
  }
  for (BodyBinding* b : bodies) b->rigidbody->binding_ = {};
}

PhysicsWorldImpl* PhysicsWorldImpl::Of(const Component& component) {
  PhysicsWorld* w = PhysicsWorld::Of(component.gameObject().scene());
  return w ? &w->impl() : nullptr;
}

// --- Stepping -------------------------------------------------------------------------------

void PhysicsWorldImpl::Step(double dt) {
  Sync(false);
  // The step's own refresh of every awake body's box covers those a query left stale.
  staleBoxes.Drain(drainedBodies);
  for (BodyBinding* b : drainedBodies) {
    if (!b->body->isActive()) world->updateSingleAabb(b->body);
  }
  world->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  WriteBack();
  EvaluateTriggers();
}

void PhysicsWorldImpl::WriteBack() {
  for (BodyBinding* b : inBullet) {
    if (b->dirty || b->kinematic) continue;
    btRigidBody& body = *b->body;
    if (!body.isActive()) continue;
    const btTransform& pose = body.getWorldTransform();
    Transform& t = *b->transform;
    const glm::vec3 position = ToGlm(pose.getOrigin());
    // A body that did not turn and whose origin the step left exactly where the sync put it (an
    // insect standing on its agent, most steps) has not moved: only its rotation went through
    // Bullet's matrix and back, an ulp off. Writing that would make everything that watches the
    // transform (its subtree, its agent, the next sync) take it for a move.
    const glm::vec3 was = t.parent() ? t.position() : t.localPosition();
    if (was == position && body.getAngularVelocity().isZero()) {
      continue;
    }
    t.SetPositionAndRotation(position, ToGlm(pose.getRotation()));
    b->seenVersion = t.worldVersion();
    for (ColliderBinding* c : b->solids) c->seenVersion = c->transform->worldVersion();
  }
}

// --- Contacts -------------------------------------------------------------------------------

namespace {

// How far a contact's point may lie from the new triangles and still stand on them: well above
// the rounding of a point on a flat ground tens of units across, well below anything a rebuilt
// mesh moves by.
constexpr btScalar kSupportTolerance = 1e-3f;

}  // namespace

void KeepSupportedContacts(btPersistentManifold& manifold, const btCollisionObject& reshaped) {
  const btCollisionShape& shape = *reshaped.getCollisionShape();
  // A solid that changed size may hold an old point inside it or off its surface; only a mesh's
  // triangles answer where its surface is.
  if (shape.getShapeType() != FAST_CONCAVE_MESH_PROXYTYPE) {
    manifold.clearManifold();
    return;
  }
  const bool first = manifold.getBody0() == &reshaped;
  for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
    const btManifoldPoint& p = manifold.getContactPoint(i);
    const btVector3& onMesh = first ? p.m_localPointA : p.m_localPointB;
    if (!SphereTouches(shape, btTransform::getIdentity(), onMesh, kSupportTolerance)) {
      manifold.removeContactPoint(i);
    }
  }
}

void PhysicsWorldImpl::TouchPairs(btCollisionObject& object, bool reshaped) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  btBroadphasePairArray& array = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < array.size(); ++i) {
    btBroadphasePair& pair = array[i];
    if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy) continue;
    if (reshaped && pair.m_algorithm) {
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) KeepSupportedContacts(*manifolds[m], object);
    }
    btBroadphaseProxy* other = pair.m_pProxy0 == proxy ? pair.m_pProxy1 : pair.m_pProxy0;
    auto* o = static_cast<btCollisionObject*>(other->m_clientObject);
    if (!o->isStaticOrKinematicObject()) o->activate();
  }
}

btCollisionObject* PhysicsWorldImpl::ObjectOf(const ColliderBinding& c) const {
  if (!c.realized) return nullptr;
  WorldObject* wo = c.standalone ? c.standalone.get() : (c.body ? c.body->object.get() : nullptr);
  return wo && wo->inWorld ? wo->object.get() : nullptr;
}

void PhysicsWorldImpl::IgnoreChanged(Collider& a, Collider& b) {
  ColliderBinding* ba = Find(a);
  ColliderBinding* bb = Find(b);
  if (!ba || !bb) return;
  btCollisionObject* oa = ObjectOf(*ba);
  btCollisionObject* ob = ObjectOf(*bb);
  if (!oa || !ob || oa == ob) return;
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  if (btBroadphasePair* pair =
          cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle())) {
    // A fresh algorithm has no contacts from before the switch.
    cache->cleanOverlappingPair(*pair, dispatcher.get());
  }
  oa->activate();
  ob->activate();
}

void PhysicsWorldImpl::RefreshSwitches(ColliderBinding& c) {
  WorldObject* wo = nullptr;
  if (c.standalone) {
    wo = c.standalone.get();
  } else if (c.body && c.body->object && c.body->object->single == &c) {
    wo = c.body->object.get();
  }
  if (wo) wo->switches = !c.collider->ignored_.empty();
}

void PhysicsWorldImpl::ForgetAllContacts() {
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  btBroadphasePairArray& array = cache->getOverlappingPairArray();
  for (int i = 0; i < array.size(); ++i) {
    cache->cleanOverlappingPair(array[i], dispatcher.get());
    static_cast<btCollisionObject*>(array[i].m_pProxy0->m_clientObject)->activate();
    static_cast<btCollisionObject*>(array[i].m_pProxy1->m_clientObject)->activate();
  }
}

}  // namespace platform
