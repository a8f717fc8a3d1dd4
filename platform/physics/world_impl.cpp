#include "platform/physics/world_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/physics/collider_shapes.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace platform {
namespace {

// Bodies resting slower than this (units and radians per second) for two seconds fall asleep.
// Bullet's defaults (0.8 and 1.0) put slowly pulled bodies to sleep mid-pull.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;
constexpr float kMinMass = 1e-7f;
// A body without solid colliders still needs a shape for Bullet; it pairs with nothing.
constexpr btScalar kPlaceholderRadius = 0.05f;

WorldObject* Info(const btCollisionObject* o) {
  return o ? static_cast<WorldObject*>(o->getUserPointer()) : nullptr;
}

// Single colliders on both sides: the pair-wise switches and the layer matrix decide. A compound
// is let through here and filtered child by child in ChildShapesMayTouch.
bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) {
  WorldObject* wa = Info(a);
  WorldObject* wb = Info(b);
  if (!wa || !wb) return true;
  if ((wa->role | wb->role) & kRoleInert) return false;
  if (!wa->single || !wb->single) return true;
  // Runs for every touching pair every step: decided from the objects alone when it can be.
  if (!wa->switches && !wb->switches && AllLayersCollide()) return true;
  return Physics::PairCollides(*wa->single->collider, *wb->single->collider);
}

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

bool SameTransform(const btTransform& a, const btTransform& b) {
  constexpr btScalar kEps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
  for (int r = 0; r < 3; ++r) {
    if ((a.getBasis()[r] - b.getBasis()[r]).length2() > kEps * kEps) return false;
  }
  return true;
}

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

// How the transforms from a collider up to `stop` (its body's, or none for a static collider)
// compare with the ones its pose was last worked out from.
enum class Links {
  Changed,  // other transforms, or none known: the collider may belong elsewhere now
  Moved,    // the same transforms, but some local pose changed
  Held,     // the same transforms with the same local poses
};

// The same bits: the same inputs give the same pose. Stricter than == only for signed zeros.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

Links CompareLinks(const ColliderBinding& c, const Transform* stop) {
  if (c.linkCount < 0) return Links::Changed;
  Links result = Links::Held;
  const Transform* n = c.transform;
  for (int i = 0; i < c.linkCount; ++i) {
    const PoseLink& link = c.links[static_cast<size_t>(i)];
    if (n != link.node) return Links::Changed;
    if (!SameBits(n->localPosition(), link.position) ||
        !SameBits(n->localRotation(), link.rotation) || !SameBits(n->localScale(), link.scale)) {
      result = Links::Moved;
    }
    n = n->parent();
  }
  return n == stop ? result : Links::Changed;
}

void StoreLinks(ColliderBinding& c, const Transform* stop) {
  c.linkCount = -1;
  size_t n = 0;
  for (const Transform* t = c.transform; t != stop; t = t->parent()) {
    if (!t || n == c.links.size()) return;
    c.links[n++] = PoseLink{t, t->localPosition(), t->localRotation(), t->localScale()};
  }
  c.linkCount = static_cast<int>(n);
}

// Above the body, only a non-uniform scale makes the body's frame more than its lossy scale.
bool UniformAncestors(const Transform& t) {
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    const glm::vec3 s = p->localScale();
    if (s.x != s.y || s.y != s.z) return false;
  }
  return true;
}

bool WantsHull(const Collider& c, bool onBody) {
  return c.kind() == Collider::Kind::Mesh &&
         (onBody || static_cast<const MeshCollider&>(c).convex());
}

// Drag as designers give it (each step keeps 1 / (1 + drag * dt)) as Bullet's damping, which keeps
// (1 - damping)^dt per step.
btScalar ToDamping(float drag) {
  if (!(drag > 0.0f)) return 0.0f;
  const double dt = 0.02;
  double keep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
}

class DebugCollector : public btIDebugDraw {
 public:
  explicit DebugCollector(std::vector<DebugLine>& out) : out_(out) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out_.push_back({ToGlm(from), ToGlm(to), ToGlm(color)});
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                        const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe; }

 private:
  std::vector<DebugLine>& out_;
};

}  // namespace

class PhysicsDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return btCollisionDispatcher::needsCollision(a, b) && ObjectsMayTouch(a, b);
  }
  // Also consulted for contacts that are already there, so a switch takes effect at once.
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
    return btCollisionDispatcher::needsResponse(a, b) && ObjectsMayTouch(a, b);
  }
};

Rigidbody* ResolveBody(const Collider& collider) {
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (rb && rb->binding_) return rb;
  }
  return nullptr;
}

// --- Set-up ---------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(const Scene& s) : scene(&s) {
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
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
  // Normally empty: a world goes when its last component does.
  for (ColliderBinding* c : allColliders) {
    c->collider->binding_ = nullptr;
    delete c;
  }
  for (BodyBinding* b : bodies) {
    b->rigidbody->binding_ = nullptr;
    delete b;
  }
}

// --- Components coming and going ----------------------------------------------------------

void PhysicsWorldImpl::RemoveFromList(std::vector<ColliderBinding*>& list, ColliderBinding& c) {
  size_t i = static_cast<size_t>(c.listIndex);
  if (c.listIndex < 0 || i >= list.size() || list[i] != &c) return;
  list[i] = list.back();
  list[i]->listIndex = static_cast<int>(i);
  list.pop_back();
  c.listIndex = -1;
}

void PhysicsWorldImpl::AddCollider(Collider& collider) {
  auto* c = new ColliderBinding;
  c->world = this;
  c->collider = &collider;
  c->transform = &collider.transform();
  c->serial = nextSerial++;
  c->allIndex = static_cast<int>(allColliders.size());
  allColliders.push_back(c);
  c->listIndex = static_cast<int>(pending.size());
  pending.push_back(c);
  collider.binding_ = c;
}

void PhysicsWorldImpl::RemoveCollider(Collider& collider, bool callbacks) {
  ColliderBinding* c = collider.binding_;
  if (!c) return;
  ++busy;
  std::vector<TriggerEvent> exits;
  if (callbacks) {
    for (const TriggerPair& p : pairs) {
      if (p.a == c->serial || p.b == c->serial) exits.push_back(MakeEvent(Report::Exit, p));
    }
  }
  std::erase_if(pairs, [c](const TriggerPair& p) { return p.a == c->serial || p.b == c->serial; });
  Detach(*c);
  size_t i = static_cast<size_t>(c->allIndex);
  allColliders[i] = allColliders.back();
  allColliders[i]->allIndex = static_cast<int>(i);
  allColliders.pop_back();
  collider.binding_ = nullptr;
  delete c;
  if (!exits.empty()) Deliver(exits);
  --busy;
}

void PhysicsWorldImpl::AddRigidbody(Rigidbody& rb) {
  auto* b = new BodyBinding;
  b->world = this;
  b->rigidbody = &rb;
  b->transform = &rb.transform();
  b->serial = nextSerial++;
  b->listIndex = static_cast<int>(bodies.size());
  bodies.push_back(b);
  b->dirtyIndex = static_cast<int>(dirtyBodies.size());
  dirtyBodies.push_back(b);
  rb.binding_ = b;
  // Colliders below it that already stand in the world (static, or part of a body above) move to
  // it. At a scene load everything is still pending and nothing moves.
  if (allColliders.size() == pending.size()) return;
  for (Collider* col : rb.gameObject().GetComponentsInChildren<Collider>()) {
    ColliderBinding* c = col->binding_;
    if (c && c->realized && c->body != b && ResolveBody(*col) == &rb) Requeue(*c);
  }
}

void PhysicsWorldImpl::RemoveRigidbody(Rigidbody& rb) {
  BodyBinding* b = rb.binding_;
  if (!b) return;
  // Its colliders stand on their own again (or join a body above) at the next step.
  for (ColliderBinding* c : b->solids) {
    c->shape->setUserPointer(nullptr);
    c->shape.reset();
    c->realized = false;
    c->body = nullptr;
    c->childIndex = -1;
    c->listIndex = static_cast<int>(pending.size());
    pending.push_back(c);
  }
  b->solids.clear();
  std::vector<ColliderBinding*> followers;
  followers.swap(b->followers);
  for (ColliderBinding* f : followers) {
    f->followerIndex = -1;
    Requeue(*f);
  }
  if (b->object) Bury(std::move(b->object));
  size_t i = static_cast<size_t>(b->listIndex);
  bodies[i] = bodies.back();
  bodies[i]->listIndex = static_cast<int>(i);
  bodies.pop_back();
  if (b->dirtyIndex >= 0) {
    size_t d = static_cast<size_t>(b->dirtyIndex);
    dirtyBodies[d] = dirtyBodies.back();
    dirtyBodies[d]->dirtyIndex = static_cast<int>(d);
    dirtyBodies.pop_back();
  }
  rb.binding_ = nullptr;
  delete b;
}

void PhysicsWorldImpl::Requeue(ColliderBinding& c) {
  Detach(c);
  c.listIndex = static_cast<int>(pending.size());
  pending.push_back(&c);
}

void PhysicsWorldImpl::Detach(ColliderBinding& c) {
  if (!c.realized) {
    RemoveFromList(pending, c);
    return;
  }
  if (c.shape) c.shape->setUserPointer(nullptr);
  if (c.standalone) {
    if (c.triggerIndex >= 0) {
      size_t i = static_cast<size_t>(c.triggerIndex);
      triggers[i] = triggers.back();
      triggers[i]->triggerIndex = static_cast<int>(i);
      triggers.pop_back();
      c.triggerIndex = -1;
    }
    RemoveFromList(standalones, c);
    if (c.body && c.followerIndex >= 0) {
      auto& list = c.body->followers;
      size_t i = static_cast<size_t>(c.followerIndex);
      list[i] = list.back();
      list[i]->followerIndex = static_cast<int>(i);
      list.pop_back();
    }
    c.followerIndex = -1;
    Bury(std::move(c.standalone));
  } else if (c.body) {
    BodyBinding& b = *c.body;
    if (b.compound && c.childIndex >= 0 && !b.dirty) {
      // Bullet moves its last child into the freed slot; the solids list mirrors that.
      size_t i = static_cast<size_t>(c.childIndex);
      b.compound->removeChildShapeByIndex(c.childIndex);
      b.solids[i] = b.solids.back();
      b.solids.pop_back();
      if (i < b.solids.size()) b.solids[i]->childIndex = static_cast<int>(i);
      if (b.solids.empty()) {
        MarkDirty(b);
      } else {
        b.compound->recalculateLocalAabb();
        b.massDirty = true;
        b.body->activate();  // it may have stood on the child that went
      }
    } else {
      std::erase(b.solids, &c);
      MarkDirty(b);
    }
  }
  c.shape.reset();
  c.body = nullptr;
  c.childIndex = -1;
  c.realized = false;
}

void PhysicsWorldImpl::MarkDirty(BodyBinding& b) {
  b.dirty = true;
  if (b.dirtyIndex >= 0) return;
  b.dirtyIndex = static_cast<int>(dirtyBodies.size());
  dirtyBodies.push_back(&b);
}

void PhysicsWorldImpl::Bury(std::unique_ptr<WorldObject> object) {
  object->role = kRoleInert;
  object->single = nullptr;
  object->body = nullptr;
  graveyard.push_back(std::move(object));
}

void PhysicsWorldImpl::FlushGraveyard() {
  for (auto& wo : graveyard) {
    if (!wo->inWorld) continue;
    if (auto* rb = btRigidBody::upcast(wo->object.get())) {
      world->removeRigidBody(rb);
    } else {
      world->removeCollisionObject(wo->object.get());
    }
  }
  graveyard.clear();
}

void PhysicsWorldImpl::ShapeChanged(ColliderBinding& c) {
  if (!c.realized) return;
  Collider& col = *c.collider;
  if (WantsHull(col, c.body != nullptr) != c.convexShape) {
    Requeue(c);
    return;
  }
  glm::vec3 scale = col.transform().lossyScale();
  if (!ResizeShape(*c.shape, col, scale, col.kind() == Collider::Kind::Mesh)) {
    Requeue(c);
    return;
  }
  c.shapeScale = scale;
  if (c.standalone) {
    btCollisionObject* o = c.standalone->object.get();
    o->setWorldTransform(ColliderPose(col));
    world->updateSingleAabb(o);
    // Contacts remember points of the old shape; a body resting on a mesh that lost the triangle
    // under it would stay up on them.
    TouchPairs(*o, true);
    return;
  }
  if (!c.body || c.body->dirty) return;
  BodyBinding& b = *c.body;
  if (c.childIndex < 0) {
    if (LocalCenter(col) != glm::vec3(0.0f)) {
      MarkDirty(b);
      return;
    }
  } else {
    c.local = LocalPose(BodyPose(b.rigidbody->transform()), col);
    b.compound->updateChildTransform(c.childIndex, c.local, true);
  }
  UpdateMass(b);
  world->updateSingleAabb(b.body);
}

void PhysicsWorldImpl::BodySettingsChanged(BodyBinding& b, bool rebuild) {
  if (rebuild) {
    MarkDirty(b);
    return;
  }
  if (b.dirty || !b.body) return;  // the rebuild applies them
  ApplySettings(b);
  UpdateMass(b);
}

void PhysicsWorldImpl::ApplySettings(BodyBinding& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  body.setDamping(ToDamping(rb.drag()), ToDamping(rb.angularDrag()));
  const uint32_t k = rb.constraints();
  body.setLinearFactor(btVector3((k & kFreezePositionX) ? 0 : 1, (k & kFreezePositionY) ? 0 : 1,
                                 (k & kFreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3((k & kFreezeRotationX) ? 0 : 1, (k & kFreezeRotationY) ? 0 : 1,
                                  (k & kFreezeRotationZ) ? 0 : 1));
  if (rb.useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world->getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.activate();
}

void PhysicsWorldImpl::UpdateMass(BodyBinding& b) {
  b.massDirty = false;
  if (b.rigidbody->isKinematic() || !b.body) return;
  float mass = b.rigidbody->mass();
  mass = std::isfinite(mass) ? std::max(mass, kMinMass) : 1.0f;
  btVector3 inertia(0, 0, 0);
  b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
  b.body->setMassProps(mass, inertia);
  b.body->updateInertiaTensor();
}

// --- Realizing ----------------------------------------------------------------------------

void PhysicsWorldImpl::Realize(ColliderBinding& c) {
  Collider& col = *c.collider;
  Rigidbody* rb = ResolveBody(col);
  BodyBinding* body = rb ? rb->binding_ : nullptr;
  const Transform& t = col.transform();
  c.convexShape = WantsHull(col, body != nullptr);
  c.shapeScale = t.lossyScale();
  c.shape = MakeShape(col, c.shapeScale, c.convexShape);
  c.shape->setUserPointer(&c);
  c.realized = true;
  c.seenVersion = t.worldVersion();
  c.linkCount = -1;
  c.listIndex = -1;
  if (!col.isTrigger() && body) {
    c.body = body;
    body->solids.push_back(&c);
    MarkDirty(*body);
    return;
  }
  auto wo = std::make_unique<WorldObject>();
  const bool trigger = col.isTrigger();
  btCollisionObject* o = trigger ? new btGhostObject : new btCollisionObject;
  wo->object.reset(o);
  wo->shapes.push_back(c.shape);
  wo->single = &c;
  wo->body = body;
  wo->role = static_cast<uint8_t>((trigger ? kRoleTrigger : 0) | (body ? kRoleRigid : 0));
  o->setCollisionShape(c.shape.get());
  o->setUserPointer(wo.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setWorldTransform(ColliderPose(col));
  // Triggers stay awake so their overlaps are computed every step; static colliders sleep (pairs
  // of two sleeping objects are skipped) and are woken by hand when they move.
  o->forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  wo->inWorld = true;
  c.standalone = std::move(wo);
  RefreshSwitches(c);
  c.listIndex = static_cast<int>(standalones.size());
  standalones.push_back(&c);
  if (trigger) {
    c.triggerIndex = static_cast<int>(triggers.size());
    triggers.push_back(&c);
  }
  if (body) {
    c.body = body;
    c.followerIndex = static_cast<int>(body->followers.size());
    body->followers.push_back(&c);
  }
}

void PhysicsWorldImpl::Rebuild(BodyBinding& b) {
  Rigidbody& rb = *b.rigidbody;
  const Transform& t = rb.transform();
  const bool first = !b.object;
  if (first) {
    b.object = std::make_unique<WorldObject>();
    b.object->body = &b;
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
    b.body = new btRigidBody(info);
    b.object->object.reset(b.body);
    b.body->setUserPointer(b.object.get());
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  }
  WorldObject& wo = *b.object;
  btRigidBody& body = *b.body;
  if (wo.inWorld) {
    world->removeRigidBody(&body);
    wo.inWorld = false;
  }

  const btTransform pose = BodyPose(t);
  std::vector<std::shared_ptr<btCollisionShape>> shapes;
  btCollisionShape* shape = nullptr;
  b.compound = nullptr;
  wo.single = nullptr;
  uint8_t role = kRoleRigid;
  if (b.solids.empty()) {
    auto placeholder = std::make_shared<btSphereShape>(kPlaceholderRadius);
    shape = placeholder.get();
    shapes.push_back(std::move(placeholder));
    role |= kRoleInert;
  } else if (b.solids.size() == 1 && &b.solids[0]->collider->gameObject() == &rb.gameObject() &&
             LocalCenter(*b.solids[0]->collider) == glm::vec3(0.0f)) {
    ColliderBinding& c = *b.solids[0];
    c.childIndex = -1;
    c.local.setIdentity();
    shape = c.shape.get();
    shapes.push_back(c.shape);
    wo.single = &c;
    RefreshSwitches(c);
  } else {
    // Few children: a flat list beats Bullet's per-compound tree.
    auto compound = std::make_shared<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
      ColliderBinding& c = *b.solids[i];
      c.childIndex = static_cast<int>(i);
      c.local = LocalPose(pose, *c.collider);
      compound->addChildShape(c.local, c.shape.get());
      shapes.push_back(c.shape);
    }
    b.compound = compound.get();
    shape = compound.get();
    shapes.push_back(std::move(compound));
  }
  for (ColliderBinding* c : b.solids) {
    c->seenVersion = c->transform->worldVersion();
    c->linkCount = -1;
  }
  b.frameKnown = false;
  body.setCollisionShape(shape);
  wo.shapes = std::move(shapes);

  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb.isKinematic()) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.updateInertiaTensor();
  } else {
    body.setCollisionFlags(flags);
    role |= kRoleDynamic;
    UpdateMass(b);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  wo.role = role;
  const bool wasKinematic = !first && b.kinematic;
  b.kinematic = rb.isKinematic();
  ApplySettings(b);

  // A kinematic body placed here has not moved there: no velocity from the jump.
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  if (first) {
    if (!rb.isKinematic()) {
      body.setLinearVelocity(ToBt(rb.velocity_));
      body.setAngularVelocity(ToBt(rb.angularVelocity_));
      body.applyCentralForce(ToBt(rb.pendingForce_));
    }
    rb.velocity_ = rb.angularVelocity_ = rb.pendingForce_ = glm::vec3(0.0f);
  }
  // A kinematic body's velocity only described its moves; let go, it starts at rest.
  if (rb.isKinematic() || wasKinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  body.setInterpolationLinearVelocity(body.getLinearVelocity());
  body.setInterpolationAngularVelocity(body.getAngularVelocity());
  b.seenVersion = t.worldVersion();
  world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // addRigidBody hands world gravity to every dynamic body without the opt-out flag.
  if (!rb.useGravity()) body.setGravity(btVector3(0, 0, 0));
  wo.inWorld = true;
  b.dirty = false;
  b.massDirty = false;
}

// --- Keeping up with the scene --------------------------------------------------------------

void PhysicsWorldImpl::Sync(bool forQuery) {
  ++busy;
  if (Physics::gravity() != gravity) {
    gravity = Physics::gravity();
    world->setGravity(ToBt(gravity));
  }
  rebinds.clear();
  SyncPoses(forQuery);
  for (ColliderBinding* c : rebinds) Requeue(*c);
  rebinds.clear();
  // Realize may not add to the list it walks: solids join bodies, others stand alone.
  for (ColliderBinding* c : pending) Realize(*c);
  pending.clear();
  for (BodyBinding* b : dirtyBodies) {
    b->dirtyIndex = -1;
    Rebuild(*b);
  }
  dirtyBodies.clear();
  FlushGraveyard();
  --busy;
}

void PhysicsWorldImpl::SyncPoses(bool forQuery) {
  // Runs over every body each step: only cached pointers and versions until something moved.
  for (BodyBinding* b : bodies) {
    if (b->dirty) continue;
    const Transform& t = *b->transform;
    const bool moved = t.worldVersion() != b->seenVersion;
    if (!moved && !b->compound) {
      if (b->massDirty) UpdateMass(*b);
      continue;
    }
    btRigidBody& body = *b->body;
    btTransform pose;
    if (moved) {
      pose = BodyPose(t);
      // A kinematic body's velocity comes from where it was at the last step to here.
      body.setWorldTransform(pose);
      if (!b->kinematic) {
        body.setInterpolationWorldTransform(pose);
        body.activate();
      }
      b->seenVersion = t.worldVersion();
    }
    // A compound's children keep their places in it while the body's frame and the transforms
    // between them and the body stay as they were; moving the body alone costs them nothing.
    bool frameHeld = b->frameKnown;
    if (moved && b->compound) {
      const glm::vec3 frameScale = t.lossyScale();
      const bool plain = UniformAncestors(t);
      frameHeld = plain && b->frameKnown && SameBits(frameScale, b->frameScale);
      b->frameScale = frameScale;
      b->frameKnown = plain;
    }
    bool shapeChanged = false;
    bool havePose = moved;
    for (ColliderBinding* c : b->solids) {
      const Transform& ct = *c->transform;
      if (!moved && ct.worldVersion() == c->seenVersion) continue;
      c->seenVersion = ct.worldVersion();
      const Links links = CompareLinks(*c, &t);
      if (links == Links::Held && frameHeld && c->childIndex >= 0) continue;
      // Rigid bodies that come or go re-place the colliders they affect themselves; here only a
      // changed hierarchy can take a child away.
      if (links == Links::Changed && &ct != &t && ResolveBody(*c->collider) != b->rigidbody) {
        c->linkCount = -1;
        rebinds.push_back(c);
        continue;
      }
      StoreLinks(*c, &t);
      glm::vec3 scale = ct.lossyScale();
      if (scale != c->shapeScale) {
        if (!ResizeShape(*c->shape, *c->collider, scale, false)) {
          rebinds.push_back(c);
          continue;
        }
        c->shapeScale = scale;
        shapeChanged = true;
      }
      if (c->childIndex >= 0) {
        if (!havePose) {
          pose = BodyPose(t);
          havePose = true;
        }
        btTransform local = LocalPose(pose, *c->collider);
        if (!SameTransform(local, c->local)) {
          c->local = local;
          b->compound->updateChildTransform(c->childIndex, local, false);
          shapeChanged = true;
        }
      }
    }
    if (shapeChanged) {
      if (b->compound) b->compound->recalculateLocalAabb();
      b->massDirty = true;
      body.activate();
    }
    if (b->massDirty) UpdateMass(*b);
    if ((moved || shapeChanged) && (forQuery || !body.isActive())) world->updateSingleAabb(&body);
  }

  for (ColliderBinding* c : standalones) {
    const Collider& col = *c->collider;
    const Transform& t = *c->transform;
    if (t.worldVersion() == c->seenVersion) continue;
    c->seenVersion = t.worldVersion();
    const Transform* stop = c->body ? c->body->transform : nullptr;
    if (CompareLinks(*c, stop) == Links::Changed) {
      Rigidbody* expected = c->body ? c->body->rigidbody : nullptr;
      if (ResolveBody(col) != expected) {
        rebinds.push_back(c);
        continue;
      }
      StoreLinks(*c, stop);
    }
    btCollisionObject& o = *c->standalone->object;
    glm::vec3 scale = t.lossyScale();
    bool resized = false;
    if (scale != c->shapeScale) {
      if (!ResizeShape(*c->shape, col, scale, false)) {
        rebinds.push_back(c);
        continue;
      }
      c->shapeScale = scale;
      resized = true;
    }
    o.setWorldTransform(ColliderPose(col));
    world->updateSingleAabb(&o);
    // Bodies asleep on a static collider that moved must notice; a rescaled mesh has new
    // triangles under the old contact points.
    if (!(c->standalone->role & kRoleTrigger)) {
      TouchPairs(o, resized && col.kind() == Collider::Kind::Mesh);
    }
  }
}

void PhysicsWorldImpl::TouchPairs(btCollisionObject& object, bool clearContacts) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  btBroadphasePairArray& array = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < array.size(); ++i) {
    btBroadphasePair& pair = array[i];
    if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy) continue;
    if (clearContacts && pair.m_algorithm) {
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) manifolds[m]->clearManifold();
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
  if (!a.binding_ || !b.binding_) return;
  btCollisionObject* oa = ObjectOf(*a.binding_);
  btCollisionObject* ob = ObjectOf(*b.binding_);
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

// --- Stepping -------------------------------------------------------------------------------

void PhysicsWorldImpl::Step(double dt) {
  ++busy;
  Sync(false);
  world->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  WriteBack();
  EvaluateTriggers();
  --busy;
}

void PhysicsWorldImpl::WriteBack() {
  for (BodyBinding* b : bodies) {
    if (b->dirty || b->kinematic) continue;
    btRigidBody& body = *b->body;
    if (!body.isActive()) continue;
    const btTransform& pose = body.getWorldTransform();
    Transform& t = *b->transform;
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    b->seenVersion = t.worldVersion();
    for (ColliderBinding* c : b->solids) c->seenVersion = c->transform->worldVersion();
  }
}

PhysicsWorldImpl::TriggerEvent PhysicsWorldImpl::MakeEvent(Report report,
                                                           const TriggerPair& pair) const {
  const auto bodyObject = [](const Collider* c) -> GameObject* {
    if (!c->binding_ || !c->binding_->body) return nullptr;
    GameObject& o = c->binding_->body->rigidbody->gameObject();
    return &o == &c->gameObject() ? nullptr : &o;
  };
  return TriggerEvent{report,
                      pair.colliderA,
                      pair.colliderB,
                      pair.a,
                      pair.b,
                      bodyObject(pair.colliderA),
                      bodyObject(pair.colliderB)};
}

void PhysicsWorldImpl::EvaluateTriggers() {
  found.clear();
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  for (ColliderBinding* t : triggers) {
    auto* ghost = static_cast<btGhostObject*>(t->standalone->object.get());
    const int n = ghost->getNumOverlappingObjects();
    for (int i = 0; i < n; ++i) {
      btCollisionObject* other = ghost->getOverlappingObject(i);
      WorldObject* wo = Info(other);
      if (!wo || (wo->role & kRoleInert)) continue;
      // Two triggers see each other; the one that went live first reports the pair.
      if ((wo->role & kRoleTrigger) && wo->single->serial < t->serial) continue;
      btBroadphasePair* pair =
          cache->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
      if (!pair || !pair->m_algorithm) continue;
      manifolds.resize(0);
      pair->m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold& manifold = *manifolds[m];
        const bool otherFirst = manifold.getBody0() == other;
        for (int k = 0; k < manifold.getNumContacts(); ++k) {
          const btManifoldPoint& point = manifold.getContactPoint(k);
          if (point.getDistance() > 0) continue;
          ColliderBinding* oc = wo->single;
          if (!oc && wo->body) {
            // A compound's contacts name the child.
            int child = otherFirst ? point.m_index0 : point.m_index1;
            if (child >= 0 && static_cast<size_t>(child) < wo->body->solids.size()) {
              oc = wo->body->solids[static_cast<size_t>(child)];
            }
          }
          if (!oc || !Physics::PairCollides(*t->collider, *oc->collider)) continue;
          TriggerPair p{t->serial, oc->serial, t->collider, oc->collider};
          if (found.empty() || !(found.back() == p)) found.push_back(p);
          if (wo->single) break;  // one contact is enough for a single collider
        }
      }
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());

  events.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < found.size()) {
    if (j == found.size() || (i < pairs.size() && pairs[i] < found[j])) {
      events.push_back(MakeEvent(Report::Exit, pairs[i++]));
    } else if (i == pairs.size() || found[j] < pairs[i]) {
      events.push_back(MakeEvent(Report::Enter, found[j++]));
    } else {
      events.push_back(MakeEvent(Report::Stay, found[j]));
      ++i;
      ++j;
    }
  }
  pairs.swap(found);
  // Reports may remove colliders, whose exits then come out of `pairs` at once; delivering from a
  // list of our own keeps both apart.
  std::vector<TriggerEvent> list;
  list.swap(events);
  Deliver(list);
  list.clear();
  events.swap(list);
}

void PhysicsWorldImpl::Deliver(std::vector<TriggerEvent>& list) {
  ++busy;
  ++deliveryDepth;
  for (const TriggerEvent& e : list) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    if (e.report != Report::Exit) {
      // Gone since the step (an earlier report disabled it): its exit was delivered then.
      if (!a->binding_ || a->binding_->serial != e.serialA) continue;
      if (!b->binding_ || b->binding_->serial != e.serialB) continue;
    }
    DeliverTo(a->gameObject(), *b, e.report);
    if (GameObject* o = e.bodyA.Get()) DeliverTo(*o, *b, e.report);
    DeliverTo(b->gameObject(), *a, e.report);
    if (GameObject* o = e.bodyB.Get()) DeliverTo(*o, *a, e.report);
  }
  --deliveryDepth;
  --busy;
}

void PhysicsWorldImpl::DeliverTo(GameObject& receiver, Collider& other, Report report) {
  if (!receiver.activeInHierarchy() || receiver.destroyed()) return;
  const size_t depth = static_cast<size_t>(deliveryDepth);
  while (receivers.size() <= depth)
    receivers.push_back(std::make_unique<std::vector<Component*>>());
  std::vector<Component*>& list = *receivers[depth];
  list.clear();
  receiver.GetComponents<Component>(list);
  for (Component* c : list) {
    switch (report) {
      case Report::Enter:
        c->OnTriggerEnter(other);
        break;
      case Report::Stay:
        c->OnTriggerStay(other);
        break;
      case Report::Exit:
        c->OnTriggerExit(other);
        break;
    }
  }
}

// --- Queries --------------------------------------------------------------------------------

namespace {

struct CollectObjects : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

void PhysicsWorldImpl::OverlapSphere(glm::vec3 center, float radius, int layerMask,
                                     bool includeTriggers, std::vector<Collider*>& out) {
  out.clear();
  if (!std::isfinite(radius) || radius < 0 || !std::isfinite(center.x) ||
      !std::isfinite(center.y) || !std::isfinite(center.z)) {
    return;
  }
  ++busy;
  Sync(true);
  const btVector3 c = ToBt(center);
  const btVector3 r(radius, radius, radius);
  candidates.clear();
  CollectObjects collect;
  collect.out = &candidates;
  broadphase->aabbTest(c - r, c + r, collect);
  hits.clear();
  const auto test = [&](const ColliderBinding& cb, const btTransform& pose) {
    const Collider& col = *cb.collider;
    if (!includeTriggers && col.isTrigger()) return;
    const int layer = col.layer();
    if (layer < 0 || layer >= 32 || !(static_cast<uint32_t>(layerMask) & (1u << layer))) return;
    if (SphereTouches(*cb.shape, pose, c, radius)) hits.emplace_back(cb.serial, cb.collider);
  };
  for (btCollisionObject* o : candidates) {
    WorldObject* wo = Info(o);
    if (!wo || (wo->role & kRoleInert)) continue;
    if (wo->single) {
      test(*wo->single, o->getWorldTransform());
    } else if (wo->body) {
      for (ColliderBinding* child : wo->body->solids) {
        test(*child, o->getWorldTransform() * child->local);
      }
    }
  }
  std::sort(hits.begin(), hits.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& h : hits) out.push_back(h.second);
  --busy;
}

void PhysicsWorldImpl::CollectDebugLines(std::vector<DebugLine>& out) {
  ++busy;
  Sync(true);
  DebugCollector drawer(out);
  world->setDebugDrawer(&drawer);
  const btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    WorldObject* wo = Info(o);
    if (!wo || (wo->role & kRoleInert)) continue;
    btVector3 color(0.6f, 0.6f, 0.6f);
    if (wo->role & kRoleTrigger) {
      color.setValue(1.0f, 0.0f, 1.0f);
    } else if (wo->role & kRoleDynamic) {
      color = o->isActive() ? btVector3(0.0f, 1.0f, 0.0f) : btVector3(0.2f, 0.4f, 1.0f);
    } else if (wo->role & kRoleRigid) {
      color.setValue(1.0f, 1.0f, 0.0f);
    }
    world->debugDrawObject(o->getWorldTransform(), o->getCollisionShape(), color);
  }
  world->setDebugDrawer(nullptr);
  --busy;
}

}  // namespace platform
