// Bullet brought up to date with the scene before each step and query: gravity, colliders and
// bodies to (re)build, and the transforms that code moved since the last step (kinematic bodies
// follow theirs, dynamic ones are teleported, static colliders move).
//
// This runs over every body every step, so until something moved it reads only cached pointers
// and transform versions.

#include <cstring>

#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/transform.h"

namespace platform {
namespace {

bool SameTransform(const btTransform& a, const btTransform& b) {
  constexpr btScalar kEps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
  for (int r = 0; r < 3; ++r) {
    if ((a.getBasis()[r] - b.getBasis()[r]).length2() > kEps * kEps) return false;
  }
  return true;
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

}  // namespace

// The body's pose, worked out the first time a solid needs it.
struct PhysicsWorldImpl::LazyPose {
  explicit LazyPose(const Transform& t) : transform(t) {}
  const Transform& transform;
  bool known = false;
  btTransform pose;

  const btTransform& Get() {
    if (!known) {
      pose = BodyPose(transform);
      known = true;
    }
    return pose;
  }
};

void PhysicsWorldImpl::Sync(bool forQuery) {
  if (Physics::gravity() != gravity) {
    gravity = Physics::gravity();
    world->setGravity(ToBt(gravity));
  }
  rebinds.clear();
  SyncPoses(forQuery);
  for (ColliderBinding* c : rebinds) Requeue(*c);
  rebinds.clear();
  // Solids join bodies (which become dirty), the others stand alone.
  pending.Drain(drainedColliders);
  for (ColliderBinding* c : drainedColliders) Realize(*c);
  dirtyBodies.Drain(drainedBodies);
  for (BodyBinding* b : drainedBodies) Rebuild(*b);
  FlushGraveyard();
}

void PhysicsWorldImpl::SyncPoses(bool forQuery) {
  // Bodies out of the simulation (and the triggers riding on them) wait until they are back.
  // A swarm's bindings and transforms lie all over the heap, and most bodies need no more than a
  // version compared: asking for the next ones' memory early hides most of the wait.
  const size_t n = inBullet.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 4 < n) __builtin_prefetch(inBullet[i + 4]);
    if (i + 2 < n) __builtin_prefetch(inBullet[i + 2]->transform);
    BodyBinding* b = inBullet[i];
    if (!b->dirty) SyncBody(*b, forQuery);
  }
  for (ColliderBinding* c : standalones) {
    if (c->standalone->inWorld) SyncStandalone(*c);
  }
}

void PhysicsWorldImpl::SyncBody(BodyBinding& b, bool forQuery) {
  const Transform& t = *b.transform;
  const bool moved = t.worldVersion() != b.seenVersion;
  if (!moved && !b.compound) {
    if (b.massDirty) UpdateMass(b);
    return;
  }
  btRigidBody& body = *b.body;
  LazyPose pose(t);
  if (moved) {
    // A kinematic body's velocity comes from where it was at the last step to here.
    body.setWorldTransform(pose.Get());
    if (!b.kinematic) {
      body.setInterpolationWorldTransform(pose.Get());
      body.activate();
    }
    b.seenVersion = t.worldVersion();
  }
  // A compound's children keep their places in it while the body's frame and the transforms
  // between them and the body stay as they were; moving the body alone costs them nothing.
  bool frameHeld = b.frameKnown;
  if (moved && b.compound) {
    const glm::vec3 frameScale = t.lossyScale();
    const bool plain = UniformAncestors(t);
    frameHeld = plain && b.frameKnown && SameBits(frameScale, b.frameScale);
    b.frameScale = frameScale;
    b.frameKnown = plain;
  }
  bool shapeChanged = false;
  for (ColliderBinding* c : b.solids) {
    if (SyncSolid(b, *c, moved, frameHeld, pose)) shapeChanged = true;
  }
  if (shapeChanged) {
    if (b.compound) b.compound->recalculateLocalAabb();
    b.massDirty = true;
    body.activate();
  }
  if (b.massDirty) UpdateMass(b);
  if (!moved && !shapeChanged) return;
  if (!body.isActive()) {
    world->updateSingleAabb(&body);  // the step leaves sleeping bodies' boxes as they are
  } else if (forQuery && !staleBoxes.Contains(b)) {
    staleBoxes.Add(b);
  }
}

bool PhysicsWorldImpl::SyncSolid(BodyBinding& b, ColliderBinding& c, bool bodyMoved, bool frameHeld,
                                 LazyPose& pose) {
  const Transform& ct = *c.transform;
  if (!bodyMoved && ct.worldVersion() == c.seenVersion) return false;
  c.seenVersion = ct.worldVersion();
  const Links links = CompareLinks(c, b.transform);
  if (links == Links::Held && frameHeld && c.childIndex >= 0) return false;
  // Rigid bodies that come or go re-place the colliders they affect themselves; here only a
  // changed hierarchy can take a child away.
  if (links == Links::Changed && &ct != b.transform && ResolveBody(*c.collider) != b.rigidbody) {
    c.linkCount = -1;
    rebinds.push_back(&c);
    return false;
  }
  StoreLinks(c, b.transform);
  bool changed = false;
  const glm::vec3 scale = ct.lossyScale();
  if (scale != c.shapeScale) {
    if (!ResizeShape(*c.shape, *c.collider, scale, false)) {
      rebinds.push_back(&c);
      return false;
    }
    c.shapeScale = scale;
    changed = true;
  }
  if (c.childIndex >= 0) {
    btTransform local = LocalPose(pose.Get(), *c.collider);
    if (!SameTransform(local, c.local)) {
      c.local = local;
      b.compound->updateChildTransform(c.childIndex, local, false);
      changed = true;
    }
  }
  return changed;
}

void PhysicsWorldImpl::SyncStandalone(ColliderBinding& c) {
  const Collider& col = *c.collider;
  const Transform& t = *c.transform;
  if (t.worldVersion() == c.seenVersion) return;
  c.seenVersion = t.worldVersion();
  const Transform* stop = c.body ? c.body->transform : nullptr;
  if (CompareLinks(c, stop) == Links::Changed) {
    Rigidbody* expected = c.body ? c.body->rigidbody : nullptr;
    if (ResolveBody(col) != expected) {
      rebinds.push_back(&c);
      return;
    }
    StoreLinks(c, stop);
  }
  btCollisionObject& o = *c.standalone->object;
  glm::vec3 scale = t.lossyScale();
  bool resized = false;
  if (scale != c.shapeScale) {
    if (!ResizeShape(*c.shape, col, scale, false)) {
      rebinds.push_back(&c);
      return;
    }
    c.shapeScale = scale;
    resized = true;
  }
  o.setWorldTransform(ColliderPose(col));
  world->updateSingleAabb(&o);
  // Bodies asleep on a static collider that moved must notice; a rescaled mesh has new
  // triangles under the old contact points.
  if (!(c.standalone->role & kRoleTrigger)) {
    TouchPairs(o, resized && col.kind() == Collider::Kind::Mesh);
  }
}

}  // namespace platform
