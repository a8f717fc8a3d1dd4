// Trigger pairs and their reports. After each step the pairs are worked out afresh into `found`,
// compared with the last step's `pairs` into an event array (enter, stay, exit, in pair order),
// and only then delivered, so no game code runs while the pairs are read.
//
// Re-entrancy, all in this file. Reports run game code, which may enable, disable or destroy
// colliders, rigid bodies and their objects, move transforms and query the world:
//  - a collider that stops being live takes its pairs out of `pairs` at once and delivers their
//    exits then (a nested delivery), before it goes;
//  - a report still waiting in the array is skipped when one of its colliders lost the binding it
//    had at the step (it stopped being live, maybe came back): its exit was delivered as it went.
//    An exit in the array is still delivered while both colliders exist;
//  - a receiver that is inactive or being destroyed gets nothing;
//  - every nesting depth lists its receivers' components in a scratch list of its own;
//  - the array being delivered is taken out of the world first, so nothing a report does can
//    change the list under the loop.

#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {
namespace {

constexpr size_t kReceiverRoom = 32;

}  // namespace

void PhysicsWorldImpl::EvaluateTriggers() {
  FindTriggerPairs();
  DiffTriggerPairs();
  std::vector<TriggerEvent> list;
  list.swap(events);
  Deliver(list);
  list.clear();
  events.swap(list);  // its capacity, for the next step
}

void PhysicsWorldImpl::FindTriggerPairs() {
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
      // A compound's points come in runs of one child (a manifold each); the pair of a child
      // is settled at its first touching point, and the rest of its run only repeats it.
      const ColliderBinding* settled = nullptr;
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
          if (!oc || oc == settled) continue;
          settled = oc;
          if (!Physics::PairCollides(*t->collider, *oc->collider)) continue;
          found.push_back(TriggerPair{t->serial, oc->serial, t->collider, oc->collider});
          if (wo->single) break;  // one contact is enough for a single collider
        }
      }
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

void PhysicsWorldImpl::DiffTriggerPairs() {
  events.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < found.size()) {
    if (j == found.size() || (i < pairs.size() && pairs[i] < found[j])) {
      events.push_back(MakeEvent(Report::Exit, pairs[i++]));
    } else if (i == pairs.size() || found[j] < pairs[i]) {
      events.push_back(MakeEvent(Report::Enter, found[j++]));
    } else {
      events.push_back(MakeStay(pairs[i++], found[j++]));
    }
  }
  pairs.swap(found);
}

void PhysicsWorldImpl::TakePairsOf(const ColliderBinding& c, std::vector<TriggerEvent>* exits) {
  const auto involves = [&c](const TriggerPair& p) { return p.a == c.serial || p.b == c.serial; };
  if (exits) {
    exits->clear();
    for (const TriggerPair& p : pairs) {
      if (involves(p)) exits->push_back(MakeEvent(Report::Exit, p));
    }
  }
  std::erase_if(pairs, involves);
}

GameObject* PhysicsWorldImpl::BodyObjectOf(const Collider& c) {
  const ColliderBinding* binding = Find(c);
  if (!binding || !binding->body) return nullptr;
  GameObject& o = binding->body->rigidbody->gameObject();
  return &o == &c.gameObject() ? nullptr : &o;
}

PhysicsWorldImpl::TriggerEvent PhysicsWorldImpl::MakeEvent(Report report, const TriggerPair& pair) {
  return TriggerEvent{report,
                      pair.colliderA,
                      pair.colliderB,
                      pair.colliderA->binding_,
                      pair.colliderB->binding_,
                      BodyObjectOf(*pair.colliderA),
                      BodyObjectOf(*pair.colliderB)};
}

PhysicsWorldImpl::TriggerEvent PhysicsWorldImpl::MakeStay(const TriggerPair& was,
                                                          TriggerPair& now) {
  GameObject* bodyA = BodyObjectOf(*now.colliderA);
  GameObject* bodyB = BodyObjectOf(*now.colliderB);
  // Components come and go with the structure version; a body object changes with the body a
  // collider moves with, which a rigid body switched on or off changes without it.
  const uint64_t version = Transform::structureVersion();
  if (was.quietVersion == version && was.quietBodyA == bodyA && was.quietBodyB == bodyB) {
    now.quiet = was.quiet;
  } else {
    now.quiet = !TakesStay(&now.colliderA->gameObject()) && !TakesStay(bodyA) &&
                !TakesStay(&now.colliderB->gameObject()) && !TakesStay(bodyB);
  }
  now.quietVersion = version;
  now.quietBodyA = bodyA;
  now.quietBodyB = bodyB;
  TriggerEvent e{
      Report::Stay, now.colliderA, now.colliderB, now.colliderA->binding_, now.colliderB->binding_,
      bodyA,        bodyB};
  e.quietVersion = now.quiet ? version : 0;
  return e;
}

bool PhysicsWorldImpl::TakesStay(const GameObject* o) {
  if (!o) return false;
  // Worked out between steps, outside any delivery: the first depth's list is free.
  std::vector<Component*>& list = ScratchAt(receivers, 0, kReceiverRoom);
  list.clear();
  o->GetComponents<Component>(list);
  return std::any_of(list.begin(), list.end(),
                     [](const Component* c) { return c->takesTriggerStay(); });
}

void PhysicsWorldImpl::Deliver(const std::vector<TriggerEvent>& list) {
  ++deliveryDepth;
  for (const TriggerEvent& e : list) {
    // Delivered, it would call only stays that do nothing, unless a report before it brought a
    // component that takes them.
    if (e.quietVersion != 0 && e.quietVersion == Transform::structureVersion()) continue;
    Collider* a = nullptr;
    Collider* b = nullptr;
    if (e.report == Report::Exit) {
      a = e.a.Get();
      b = e.b.Get();
    } else {
      // A collider keeps its binding from going live until it stops being live or is
      // destroyed, so the binding it had at the step, still there, is the collider still there.
      const ColliderBinding* ba = colliderPool.Get(e.bindingA);
      const ColliderBinding* bb = colliderPool.Get(e.bindingB);
      if (ba && bb) {
        a = ba->collider;
        b = bb->collider;
      }
    }
    if (!a || !b) continue;
    DeliverTo(a->gameObject(), *b, e.report);
    if (GameObject* o = e.bodyA.Get()) DeliverTo(*o, *b, e.report);
    DeliverTo(b->gameObject(), *a, e.report);
    if (GameObject* o = e.bodyB.Get()) DeliverTo(*o, *a, e.report);
  }
  --deliveryDepth;
}

void PhysicsWorldImpl::DeliverTo(GameObject& receiver, Collider& other, Report report) {
  if (!receiver.activeInHierarchy() || receiver.destroyed()) return;
  // Room for more components than any object carries.
  std::vector<Component*>& list =
      ScratchAt(receivers, static_cast<size_t>(deliveryDepth), kReceiverRoom);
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

}  // namespace platform
