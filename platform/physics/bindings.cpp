// Components coming and going: the bindings of colliders and rigid bodies, and what a change to
// one does to the Bullet objects already made from it.

#include "platform/physics/collider_shapes.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {

Rigidbody* ResolveBody(const Collider& collider) {
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (rb && rb->binding_.valid()) return rb;
  }
  return nullptr;
}

void PhysicsWorldImpl::AddCollider(Collider& collider) {
  collider.binding_ = colliderPool.Acquire();
  ColliderBinding& c = *colliderPool.Get(collider.binding_);
  c.collider = &collider;
  c.transform = &collider.transform();
  c.serial = nextSerial++;
  pending.Add(c);
}

void PhysicsWorldImpl::RemoveCollider(Collider& collider, bool callbacks) {
  ColliderBinding* c = Find(collider);
  if (!c) return;
  // Reports may remove colliders in turn: each nesting has a list of its own.
  std::vector<TriggerEvent>& exits =
      ScratchAt(exitLists, static_cast<size_t>(removalDepth), kExitRoom);
  TakePairsOf(*c, callbacks ? &exits : nullptr);
  Detach(*c);
  colliderPool.Release(collider.binding_);
  collider.binding_ = {};
  if (!callbacks || exits.empty()) return;
  ++removalDepth;
  Deliver(exits);
  --removalDepth;
  exits.clear();
}

void PhysicsWorldImpl::AddRigidbody(Rigidbody& rb) {
  rb.binding_ = bodyPool.Acquire();
  BodyBinding& b = *bodyPool.Get(rb.binding_);
  b.rigidbody = &rb;
  b.transform = &rb.transform();
  b.serial = nextSerial++;
  bodies.Add(b);
  dirtyBodies.Add(b);
  // Colliders below it that already stand in the world (static, or part of a body above) move to
  // it. At a scene load everything is still pending and nothing moves.
  if (colliderPool.liveCount() == pending.size()) return;
  for (Collider* col : rb.gameObject().GetComponentsInChildren<Collider>()) {
    ColliderBinding* c = Find(*col);
    if (c && c->realized && c->body != &b && ResolveBody(*col) == &rb) Requeue(*c);
  }
}

void PhysicsWorldImpl::RemoveRigidbody(Rigidbody& rb) {
  BodyBinding* b = Find(rb);
  if (!b) return;
  // Its colliders stand on their own again (or join a body above) at the next step.
  for (ColliderBinding* c : b->solids) {
    c->shape->setUserPointer(nullptr);
    c->shape.reset();
    c->realized = false;
    c->body = nullptr;
    c->childIndex = -1;
    pending.Add(*c);
  }
  b->solids.clear();
  std::vector<ColliderBinding*> followers;
  b->followers.Drain(followers);
  for (ColliderBinding* f : followers) Requeue(*f);
  if (b->object) Bury(std::move(b->object));
  bodies.Remove(*b);
  inBullet.Remove(*b);
  dirtyBodies.Remove(*b);
  staleBoxes.Remove(*b);
  bodyPool.Release(rb.binding_);
  rb.binding_ = {};
}

void PhysicsWorldImpl::Requeue(ColliderBinding& c) {
  Detach(c);
  pending.Add(c);
}

void PhysicsWorldImpl::Detach(ColliderBinding& c) {
  if (!c.realized) {
    pending.Remove(c);
    return;
  }
  if (c.shape) c.shape->setUserPointer(nullptr);
  if (c.standalone) {
    triggers.Remove(c);
    standalones.Remove(c);
    if (c.body) c.body->followers.Remove(c);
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
      // The rebuild numbers the children afresh, in this order.
      std::erase(b.solids, &c);
      MarkDirty(b);
    }
  }
  c.shape.reset();
  c.body = nullptr;
  c.childIndex = -1;
  c.realized = false;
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
    if (!c.standalone->inWorld) return;  // it rides on a body out of the simulation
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
  if (b.object->inWorld) world->updateSingleAabb(b.body);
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

void PhysicsWorldImpl::SimulationChanged(BodyBinding& b) {
  // A body still to be built goes in or stays out as its switch says then.
  if (b.dirty || !b.object) return;
  const bool simulated = b.rigidbody->simulated();
  if (simulated == b.object->inWorld) return;
  simulated ? PutBack(b) : TakeOut(b);
}

void PhysicsWorldImpl::TakeOut(BodyBinding& b) {
  // Leaving the world drops its pairs and their contacts; the triggers it was in find it gone at
  // the next step and report the exits then.
  LeaveBullet(b);
  staleBoxes.Remove(b);
  RidersFollow(b);
}

void PhysicsWorldImpl::PutBack(BodyBinding& b) {
  // Added where its transform stands now, so its first box and pairs are the right ones. Its
  // seen versions are left as they were: the next sync takes whatever moved meanwhile (its
  // children included) for a move and brings the shapes up to date.
  btRigidBody& body = *b.body;
  const btTransform pose = BodyPose(*b.transform);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  EnterBullet(b);
  if (!b.kinematic) body.activate(true);
  RidersFollow(b);
}

}  // namespace platform
