// Queries of the world as the scene stands now (each brings Bullet up to date first): overlap
// spheres, and the outlines of every shape for a debug view.

#include <algorithm>
#include <cmath>

#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics.h"
#include "platform/physics/world_impl.h"

namespace platform {
namespace {

// Gathers by bounding box only; OverlapSphere makes the exact test afterwards.
struct CollectObjects : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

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
  // Only the wireframe bit is set, so Bullet adds no axes or normals to the outlines.
  int getDebugMode() const override { return DBG_DrawWireframe; }

 private:
  std::vector<DebugLine>& out_;
};

// The result is a single BodyKind bit, ready to be tested against a caller's mask.
unsigned KindOf(const BodyBinding* body) {
  if (!body) return Physics::kStaticColliders;
  return body->kinematic ? Physics::kKinematicBodies : Physics::kDynamicBodies;
}

}  // namespace

void PhysicsWorldImpl::OverlapSphere(glm::vec3 center, float radius, int layerMask,
                                     bool includeTriggers, unsigned bodies,
                                     const ColliderFilter& filter, std::vector<Collider*>& out) {
  out.clear();
  // Bad input leaves the result empty and skips the sync. A radius of 0 is allowed and tests a
  // point.
  if (!std::isfinite(radius) || radius < 0 || !std::isfinite(center.x) ||
      !std::isfinite(center.y) || !std::isfinite(center.z)) {
    return;
  }
  // As a query, the sync may leave the boxes of moved, awake bodies as they were and list them in
  // staleBoxes; Candidates makes up for that.
  Sync(true);
  const btVector3 c = ToBt(center);
  Candidates(c, radius);
  hits.clear();
  // The cheap checks come first and the exact shape test last. The pose is passed in because a
  // compound's child has no world transform of its own.
  const auto test = [&](const ColliderBinding& cb, const btTransform& pose) {
    const Collider& col = *cb.collider;
    if (!includeTriggers && col.isTrigger()) return;
    const int layer = col.layer();
    // The range check must precede the shift, which is undefined from 32 up. A layer outside 0 to
    // 31 matches no mask, not even kAllLayers. A mask of 5 accepts layers 0 and 2.
    if (layer < 0 || layer >= 32 || !(static_cast<uint32_t>(layerMask) & (1u << layer))) return;
    if (!filter.Accepts(col, cb.body ? cb.body->rigidbody : nullptr)) return;
    if (SphereTouches(*cb.shape, pose, c, radius)) hits.emplace_back(cb.serial, cb.collider);
  };
  for (btCollisionObject* o : candidates) {
    WorldObject* wo = Info(o);
    if (!wo || (wo->role & kRoleInert)) continue;
    // Every collider of an object moves with the object's body (a trigger with the one it rides
    // on); the sync just now rebuilt any body whose kind changed.
    if (bodies != Physics::kAnyBody && !(bodies & KindOf(wo->body))) continue;
    if (wo->single) {
      test(*wo->single, o->getWorldTransform());
    } else if (wo->body) {
      // Each child is tested by itself, so a body with three overlapping colliders gives three
      // hits.
      for (ColliderBinding* child : wo->body->solids) {
        test(*child, o->getWorldTransform() * child->local);
      }
    }
  }
  // The broadphase promises no order and moved bodies are appended last, so sorting by serial
  // makes the result repeatable.
  std::sort(hits.begin(), hits.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& h : hits) out.push_back(h.second);
}

void PhysicsWorldImpl::Candidates(const btVector3& center, btScalar radius) {
  const btVector3 r(radius, radius, radius);
  candidates.clear();
  CollectObjects collect;
  collect.out = &candidates;
  broadphase->aabbTest(center - r, center + r, collect);
  if (staleBoxes.empty()) return;
  // A stale body's box is where it was; it counts by where it is.
  std::erase_if(candidates, [this](const btCollisionObject* o) {
    // Only the body's own object is dropped. A trigger riding on the body is a separate object
    // whose box the sync has already updated, so it stays.
    const WorldObject* wo = Info(o);
    return wo && wo->body && wo->body->object.get() == wo && staleBoxes.Contains(*wo->body);
  });
  // Stale bodies were removed above, so none is listed twice here. With a reach of 1.5 and a
  // radius of 2, a body 3 away passes (9 <= 12.25) and one 4 away does not (16).
  for (const BodyBinding* b : staleBoxes) {
    btVector3 middle;
    btScalar reach = 0;
    b->body->getCollisionShape()->getBoundingSphere(middle, reach);
    const btVector3 at = b->body->getWorldTransform() * middle;
    const btScalar apart = reach + radius;
    if ((at - center).length2() <= apart * apart) candidates.push_back(b->body);
  }
}

// Lines are appended to what the caller already has in the list.
void PhysicsWorldImpl::CollectDebugLines(std::vector<DebugLine>& out) {
  Sync(true);
  DebugCollector drawer(out);
  world->setDebugDrawer(&drawer);
  const btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    WorldObject* wo = Info(o);
    if (!wo || (wo->role & kRoleInert)) continue;
    btVector3 color(0.6f, 0.6f, 0.6f);
    // The trigger test comes first, so magenta wins over the other colours. A rigid object that is
    // not dynamic is kinematic and turns yellow; the rest keep the static grey.
    if (wo->role & kRoleTrigger) {
      color.setValue(1.0f, 0.0f, 1.0f);
    } else if (wo->role & kRoleDynamic) {
      color = o->isActive() ? btVector3(0.0f, 1.0f, 0.0f) : btVector3(0.2f, 0.4f, 1.0f);
    } else if (wo->role & kRoleRigid) {
      color.setValue(1.0f, 1.0f, 0.0f);
    }
    world->debugDrawObject(o->getWorldTransform(), o->getCollisionShape(), color);
  }
  // The drawer lives on this stack frame, so the world must let go of it before returning.
  world->setDebugDrawer(nullptr);
}

}  // namespace platform
