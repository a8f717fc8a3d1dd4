#pragma once
// Internal to the physics .cpp files (includes Bullet): the bookkeeping between components and
// Bullet objects. The work is split by concept:
//   bindings.cpp       components coming and going, and what they change on the way
//   body_building.cpp  Bullet objects made from colliders and rigid bodies
//   pose_sync.cpp      Bullet brought up to date with the scene before a step or a query
//   triggers.cpp       trigger pairs after the step and their reports (the re-entrancy rules)
//   queries.cpp        overlap queries and debug lines
//   world_impl.cpp     the Bullet world itself: set-up, filters, the step, contacts
//
// Every live collider and rigid body has a binding in its scene's world. A collider is first
// pending; the next physics step or query realizes it: as a child shape of the nearest live rigid
// body above it (a solid collider), as a ghost object of its own (a trigger, following its
// rigid body if it has one), or as a static object of its own. A rigid body's Bullet body holds
// its solid colliders' shapes, directly when it has one collider on its own object at its origin,
// in a compound otherwise. Structural changes (a collider added, a body's kind changed) rebuild
// the body at the next step; removals act at once, and Bullet objects that leave are kept, inert,
// until the next step removes them, so that a whole scene unloading never pays Bullet's per-object
// removal (the world goes whole with its scene).
//
// Collision filtering happens at three levels: a broadphase filter on what the objects are (static
// pairs, pairs of one body, placeholder shapes), the dispatcher's needsCollision / needsResponse
// for pairs of single colliders, and Bullet's compound child callbacks for children of compounds;
// the last two read the pair-wise ignore switches and the layer matrix live.

#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/core/slot_pool.h"
#include "platform/physics/bindings.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_filter.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/weak.h"

namespace platform {

class Component;
class PhysicsDispatcher;

struct PhysicsWorldImpl {
  explicit PhysicsWorldImpl(const Scene& scene);
  ~PhysicsWorldImpl();

  // The world of a component's scene, or null while it has none.
  static PhysicsWorldImpl* Of(const Component& component);
  ColliderBinding* Find(const Collider& c) { return colliderPool.Get(c.binding_); }
  BodyBinding* Find(const Rigidbody& rb) { return bodyPool.Get(rb.binding_); }
  // A live component's world and its record there; both null while it is not live.
  template <class Binding>
  struct Live {
    PhysicsWorldImpl* world = nullptr;
    Binding* binding = nullptr;
    explicit operator bool() const { return binding != nullptr; }
  };
  template <class T>
  static auto LiveOf(const T& component) {
    Live<std::remove_pointer_t<decltype(std::declval<PhysicsWorldImpl&>().Find(component))>> live;
    if (!component.binding_.valid()) return live;
    live.world = Of(component);
    live.binding = live.world ? live.world->Find(component) : nullptr;
    return live;
  }

  const Scene* scene;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<PhysicsDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btGhostPairCallback> ghostCallback;
  glm::vec3 gravity{0.0f};

  // The bindings; a deque, since records point at each other and at themselves from Bullet.
  SlotPool<ColliderBinding, std::deque> colliderPool;
  SlotPool<BodyBinding, std::deque> bodyPool;
  BodySet bodies;  // every live body
  // The bodies Bullet's world holds, in the order SyncPoses and WriteBack walk them: those out
  // of the simulation (most of a large crowd) cost those walks nothing.
  InBulletBodySet inBullet;
  ColliderSet pending;       // colliders to realize at the next step or query
  ColliderSet standalones;   // realized colliders with an object of their own
  TriggerSet triggers;       // the standalones that are ghosts
  DirtyBodySet dirtyBodies;  // bodies to rebuild at the next step or query
  // Awake bodies that a query moved to where their transforms are without refreshing their
  // broadphase boxes: the step refreshes the box of every awake body anyway, and doing it twice
  // costs a tree update per moved body. A query finds these by where they are now.
  StaleBodySet staleBoxes;
  std::vector<std::unique_ptr<WorldObject>> graveyard;
  uint64_t nextSerial = 1;

  // Trigger pairs of the last step, sorted by (trigger serial, other serial).
  struct TriggerPair {
    uint64_t a = 0;  // the trigger (the lower serial when both are)
    uint64_t b = 0;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    // Whether none of the pair's objects (the colliders' and their bodies') holds a component
    // that takes stay reports, as worked out for the scene's structure version and the body
    // objects named here (a version of 0: not worked out).
    uint64_t quietVersion = 0;
    const GameObject* quietBodyA = nullptr;
    const GameObject* quietBodyB = nullptr;
    bool quiet = false;
    friend bool operator<(const TriggerPair& x, const TriggerPair& y) {
      return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
    friend bool operator==(const TriggerPair& x, const TriggerPair& y) {
      return x.a == y.a && x.b == y.b;
    }
  };
  enum class Report { Enter, Stay, Exit };
  struct TriggerEvent {
    Report report;
    Weak<Collider> a;
    Weak<Collider> b;
    // The bindings a and b had at the step; a report other than an exit goes only to colliders
    // that still have them.
    SlotHandle bindingA;
    SlotHandle bindingB;
    // The rigid body objects of a and b when they differ from the colliders' own objects.
    Weak<GameObject> bodyA;
    Weak<GameObject> bodyB;
    // A stay that no component of its objects takes, while the scene's structure version is
    // still this one (0 otherwise): nothing would happen when it is delivered.
    uint64_t quietVersion = 0;
  };
  std::vector<TriggerPair> pairs;
  std::vector<TriggerPair> found;
  std::vector<TriggerEvent> events;
  std::vector<std::unique_ptr<std::vector<Component*>>> receivers;  // scratch per nesting depth
  // The exits of colliders going while live, one list per nesting of removals inside reports
  // (ScratchAt).
  std::vector<std::unique_ptr<std::vector<TriggerEvent>>> exitLists;
  int removalDepth = 0;
  static constexpr size_t kExitRoom = 16;
  int deliveryDepth = 0;
  btManifoldArray manifolds;
  std::vector<btCollisionObject*> candidates;
  std::vector<std::pair<uint64_t, Collider*>> hits;
  std::vector<ColliderBinding*> rebinds;
  std::vector<ColliderBinding*> drainedColliders;
  std::vector<BodyBinding*> drainedBodies;

  // Components coming and going (bindings.cpp).
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool callbacks);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  // Re-resolves a collider (trigger flag, hierarchy, the convex choice) without reports: its
  // trigger pairs carry on and the next step decides whether they still overlap.
  void Requeue(ColliderBinding& c);
  void ShapeChanged(ColliderBinding& c);
  void BodySettingsChanged(BodyBinding& b, bool rebuild);
  // The body's simulated switch changed: out of Bullet's world or back in, with the triggers
  // riding on it.
  void SimulationChanged(BodyBinding& b);
  void TakeOut(BodyBinding& b);
  void PutBack(BodyBinding& b);
  // The body into Bullet's world (its gravity as set) or out of it, kept in `inBullet`.
  void EnterBullet(BodyBinding& b);
  void LeaveBullet(BodyBinding& b);
  // The triggers riding on the body into the world or out of it with the body.
  void RidersFollow(BodyBinding& b);
  size_t liveCount() const { return colliderPool.liveCount() + bodyPool.liveCount(); }
  void Detach(ColliderBinding& c);

  // Bullet objects from bindings (body_building.cpp).
  void Realize(ColliderBinding& c);
  void RealizeSolid(ColliderBinding& c, BodyBinding& body);
  void RealizeStandalone(ColliderBinding& c, BodyBinding* body);
  void Rebuild(BodyBinding& b);
  void CreateBody(BodyBinding& b);
  // The body's shape from its solids (a placeholder, the one shape, or a compound); the roles
  // that follow from it.
  uint8_t AssembleShape(BodyBinding& b, const btTransform& pose);
  // Kinematic or dynamic flags, mass and activation; the roles that follow from it.
  uint8_t ApplyKind(BodyBinding& b);
  // The pose and the velocities of a (re)built body.
  void PlaceBody(BodyBinding& b, const btTransform& pose, bool first, bool wasKinematic);
  void MarkDirty(BodyBinding& b);
  void UpdateMass(BodyBinding& b);
  void ApplySettings(BodyBinding& b);
  void Bury(std::unique_ptr<WorldObject> object);
  void FlushGraveyard();

  // Bullet brought up to date with the scene (pose_sync.cpp). For a query, moved awake bodies are
  // listed in `staleBoxes` rather than given new broadphase boxes, which the step does itself.
  void Sync(bool forQuery);
  void SyncPoses(bool forQuery);
  void SyncBody(BodyBinding& b, bool forQuery);
  struct LazyPose;
  // True when the solid's place or size in the body changed.
  bool SyncSolid(BodyBinding& b, ColliderBinding& c, bool bodyMoved, bool frameHeld,
                 LazyPose& pose);
  void SyncStandalone(ColliderBinding& c);

  // The step (world_impl.cpp).
  void Step(double dt);
  void WriteBack();
  void IgnoreChanged(Collider& a, Collider& b);
  void RefreshSwitches(ColliderBinding& c);
  void ForgetAllContacts();
  // Wakes the bodies paired with `object`; when its shape was `reshaped`, forgets the contacts
  // with it that the new shape no longer carries.
  void TouchPairs(btCollisionObject& object, bool reshaped);
  btCollisionObject* ObjectOf(const ColliderBinding& c) const;

  // Trigger pairs and reports (triggers.cpp).
  void EvaluateTriggers();
  void FindTriggerPairs();
  void DiffTriggerPairs();
  // Takes the collider's pairs out of `pairs`; their exits into `exits` (cleared first) when it
  // is given.
  void TakePairsOf(const ColliderBinding& c, std::vector<TriggerEvent>* exits);
  TriggerEvent MakeEvent(Report report, const TriggerPair& pair);
  // The stay of a pair that went on from the last step (`was`) into this one (`now`), with
  // whether it is quiet, carried over from `was` while its objects are the same.
  TriggerEvent MakeStay(const TriggerPair& was, TriggerPair& now);
  GameObject* BodyObjectOf(const Collider& c);
  bool TakesStay(const GameObject* o);
  void Deliver(const std::vector<TriggerEvent>& list);
  void DeliverTo(GameObject& receiver, Collider& other, Report report);

  // Queries (queries.cpp).
  void OverlapSphere(glm::vec3 center, float radius, int layerMask, bool includeTriggers,
                     unsigned bodies, const ColliderFilter& filter, std::vector<Collider*>& out);
  // The objects whose broadphase boxes touch the box round the sphere, and the stale bodies whose
  // shapes' bounding spheres, where they are now, touch it.
  void Candidates(const btVector3& center, btScalar radius);
  void CollectDebugLines(std::vector<DebugLine>& out);
};

// Helpers shared by the physics .cpp files.
// The scratch list of nesting depth `depth` (reports run game code that may report again), made
// with room for `room` entries the first time that depth is reached.
template <class T>
std::vector<T>& ScratchAt(std::vector<std::unique_ptr<std::vector<T>>>& lists, size_t depth,
                          size_t room) {
  while (lists.size() <= depth) {
    lists.push_back(std::make_unique<std::vector<T>>());
    lists.back()->reserve(room);
  }
  return *lists[depth];
}
inline WorldObject* Info(const btCollisionObject* o) {
  return o ? static_cast<WorldObject*>(o->getUserPointer()) : nullptr;
}
// The pose Bullet gives a body on this transform.
btTransform BodyPose(const Transform& t);
// The pose of the collider's shape (its transform, moved to the shape's centre).
btTransform ColliderPose(const Collider& c);
// The collider's pose in the body's frame.
btTransform LocalPose(const btTransform& bodyPose, const Collider& c);
// After `reshaped`'s shape changed in place: the manifold's points that lie on a triangle of the
// new mesh stay (a body resting on ground the change left keeps its points and the friction they
// hold, rather than growing them back one a step), those off it go, so a body over ground the
// change took away falls at once. With any other shape every point goes.
void KeepSupportedContacts(btPersistentManifold& manifold, const btCollisionObject& reshaped);
// A mesh collider on a body, or one marked convex, is built as a hull.
bool WantsHull(const Collider& c, bool onBody);

// No pair of layers is ignored (the layer matrix is full).
bool AllLayersCollide();

// The nearest live rigid body on the collider's object or above it.
Rigidbody* ResolveBody(const Collider& collider);

// The world of a component's scene, made when its first collider or body goes live.
PhysicsWorldImpl& ObtainWorld(Scene& scene);

}  // namespace platform
