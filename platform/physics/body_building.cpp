// Bullet objects made from bindings: a collider realized as a body's solid or as an object of its
// own, a rigid body (re)built from its solids, and the settings a body carries.

#include <algorithm>
#include <cmath>

#include "platform/physics/collider_shapes.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time.h"

namespace platform {
namespace {

// Bodies resting slower than this (units and radians per second) for two seconds fall asleep.
// Bullet's defaults (0.8 and 1.0) put slowly pulled bodies to sleep mid-pull.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;
constexpr float kMinMass = 1e-7f;
// A body without solid colliders still needs a shape for Bullet; it pairs with nothing.
constexpr btScalar kPlaceholderRadius = 0.05f;

// Drag as designers give it (each step keeps 1 / (1 + drag * dt)) as Bullet's damping, which keeps
// (1 - damping)^dt per step.
btScalar ToDamping(float drag) {
  if (!(drag > 0.0f)) return 0.0f;
  const double dt = Time::kFixedDeltaTime;
  double keep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
}

}  // namespace

bool WantsHull(const Collider& c, bool onBody) {
  return c.kind() == Collider::Kind::Mesh &&
         (onBody || static_cast<const MeshCollider&>(c).convex());
}

// --- Colliders ------------------------------------------------------------------------------

void PhysicsWorldImpl::Realize(ColliderBinding& c) {
  Collider& col = *c.collider;
  Rigidbody* rb = ResolveBody(col);
  BodyBinding* body = rb ? Find(*rb) : nullptr;
  const Transform& t = col.transform();
  c.convexShape = WantsHull(col, body != nullptr);
  c.shapeScale = t.lossyScale();
  c.shape = MakeShape(col, c.shapeScale, c.convexShape);
  c.shape->setUserPointer(&c);
  c.realized = true;
  c.seenVersion = t.worldVersion();
  c.linkCount = -1;
  if (!col.isTrigger() && body) {
    RealizeSolid(c, *body);
  } else {
    RealizeStandalone(c, body);
  }
}

void PhysicsWorldImpl::RealizeSolid(ColliderBinding& c, BodyBinding& body) {
  c.body = &body;
  body.solids.push_back(&c);
  MarkDirty(body);
}

void PhysicsWorldImpl::RealizeStandalone(ColliderBinding& c, BodyBinding* body) {
  const Collider& col = *c.collider;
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
  // A trigger riding on a body out of the simulation joins the world with its body.
  if (!body || body->rigidbody->simulated()) {
    world->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    wo->inWorld = true;
  }
  c.standalone = std::move(wo);
  RefreshSwitches(c);
  standalones.Add(c);
  if (trigger) triggers.Add(c);
  if (body) {
    c.body = body;
    body->followers.Add(c);
  }
}

// --- Bodies ---------------------------------------------------------------------------------

void PhysicsWorldImpl::Rebuild(BodyBinding& b) {
  const bool first = !b.object;
  if (first) CreateBody(b);
  if (b.object->inWorld) LeaveBullet(b);
  const btTransform pose = BodyPose(*b.transform);
  uint8_t role = AssembleShape(b, pose);
  role |= ApplyKind(b);
  b.object->role = role;
  const bool wasKinematic = !first && b.kinematic;
  b.kinematic = b.rigidbody->isKinematic();
  ApplySettings(b);
  PlaceBody(b, pose, first, wasKinematic);

  staleBoxes.Remove(b);  // added with a box where it is, or not added at all
  if (b.rigidbody->simulated()) EnterBullet(b);
  // Its switch may have changed while it waited for this build.
  RidersFollow(b);
  b.dirty = false;
  b.massDirty = false;
}

void PhysicsWorldImpl::EnterBullet(BodyBinding& b) {
  world->addRigidBody(b.body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // addRigidBody hands world gravity to every dynamic body without the opt-out flag.
  if (!b.rigidbody->useGravity()) b.body->setGravity(btVector3(0, 0, 0));
  b.object->inWorld = true;
  inBullet.Add(b);
}

void PhysicsWorldImpl::LeaveBullet(BodyBinding& b) {
  world->removeRigidBody(b.body);
  b.object->inWorld = false;
  inBullet.Remove(b);
}

void PhysicsWorldImpl::RidersFollow(BodyBinding& b) {
  const bool in = b.object->inWorld;
  for (ColliderBinding* f : b.followers) {
    WorldObject& wo = *f->standalone;
    if (wo.inWorld == in) continue;
    if (in) {
      wo.object->setWorldTransform(ColliderPose(*f->collider));
      world->addCollisionObject(wo.object.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    } else {
      world->removeCollisionObject(wo.object.get());
    }
    wo.inWorld = in;
  }
}

void PhysicsWorldImpl::CreateBody(BodyBinding& b) {
  b.object = std::make_unique<WorldObject>();
  b.object->body = &b;
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
  b.body = new btRigidBody(info);
  b.object->object.reset(b.body);
  b.body->setUserPointer(b.object.get());
  b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
}

uint8_t PhysicsWorldImpl::AssembleShape(BodyBinding& b, const btTransform& pose) {
  WorldObject& wo = *b.object;
  // The list and the compound of the last build are refilled rather than made again, so that a
  // body rebuilt in play (an insect that falls changes kind) allocates nothing. Emptied and
  // refilled in the same order, the compound is what a new one would be.
  std::shared_ptr<btCompoundShape> oldCompound;
  for (const std::shared_ptr<btCollisionShape>& s : wo.shapes) {
    if (b.compound && s.get() == b.compound) {
      oldCompound = std::static_pointer_cast<btCompoundShape>(s);
    }
  }
  std::vector<std::shared_ptr<btCollisionShape>>& shapes = wo.shapes;
  shapes.clear();
  btCollisionShape* shape = nullptr;
  b.compound = nullptr;
  wo.single = nullptr;
  uint8_t role = kRoleRigid;
  if (b.solids.empty()) {
    auto placeholder = std::make_shared<btSphereShape>(kPlaceholderRadius);
    shape = placeholder.get();
    shapes.push_back(std::move(placeholder));
    role |= kRoleInert;
  } else if (b.solids.size() == 1 &&
             &b.solids[0]->collider->gameObject() == &b.rigidbody->gameObject() &&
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
    std::shared_ptr<btCompoundShape> compound = std::move(oldCompound);
    if (compound) {
      while (compound->getNumChildShapes() > 0) {
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
      }
      compound->recalculateLocalAabb();  // back to the empty box a new compound starts from
    } else {
      compound = std::make_shared<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    }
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
  b.body->setCollisionShape(shape);
  return role;
}

uint8_t PhysicsWorldImpl::ApplyKind(BodyBinding& b) {
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.rigidbody->isKinematic()) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.updateInertiaTensor();
    return 0;
  }
  body.setCollisionFlags(flags);
  UpdateMass(b);
  body.forceActivationState(ACTIVE_TAG);
  body.setDeactivationTime(0);
  return kRoleDynamic;
}

void PhysicsWorldImpl::PlaceBody(BodyBinding& b, const btTransform& pose, bool first,
                                 bool wasKinematic) {
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  // A kinematic body placed here has not moved there: no velocity from the jump.
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  if (first) {
    // Motion asked for before the body existed.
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
  b.seenVersion = b.transform->worldVersion();
}

void PhysicsWorldImpl::MarkDirty(BodyBinding& b) {
  b.dirty = true;
  if (!dirtyBodies.Contains(b)) dirtyBodies.Add(b);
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

}  // namespace platform
