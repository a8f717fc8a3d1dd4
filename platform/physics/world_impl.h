#pragma once
// Internal to the physics .cpp files (includes Bullet): the bookkeeping between components and
// Bullet objects.
//
// Every live collider and rigid body has a binding owned by its scene's world. A collider is first
// pending; the next physics step or query realizes it: as a child shape of the nearest live rigid
// body above it (a solid collider), as a ghost object of its own (a trigger, following its
// rigid body if it has one), or as a static object of its own. A rigid body's Bullet body holds
// its solid colliders' shapes, directly when it has one collider on its own object at its origin,
// in a compound otherwise. Structural changes (a collider added, a body's kind changed) rebuild
// the body at the next step; removals act at once, and Bullet objects that leave are kept, inert,
// until the next step removes them, so that a whole scene unloading never pays Bullet's per-object
// removal (the empty world is dropped whole).
//
// Collision filtering happens at three levels: a broadphase filter on what the objects are (static
// pairs, pairs of one body, placeholder shapes), the dispatcher's needsCollision / needsResponse
// for pairs of single colliders, and Bullet's compound child callbacks for children of compounds;
// the last two read the pair-wise ignore switches and the layer matrix live.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/weak.h"

namespace platform {

class TriangleMeshShape;
struct BodyBinding;
struct ColliderBinding;

enum ObjectRole : uint8_t {
  kRoleRigid = 1,    // a rigid body, or a trigger that follows one
  kRoleTrigger = 2,  // a ghost object
  kRoleDynamic = 4,  // a dynamic body
  kRoleInert = 8,    // pairs with nothing: a body without solid colliders, or on its way out
};

// One Bullet collision object and the shapes it uses, which live as long as it does.
struct WorldObject {
  std::unique_ptr<btCollisionObject> object;
  std::vector<std::shared_ptr<btCollisionShape>> shapes;
  uint8_t role = 0;
  bool inWorld = false;
  bool switches = false;              // its single collider has pair-wise ignore switches
  BodyBinding* body = nullptr;        // the rigid body this object is or follows
  ColliderBinding* single = nullptr;  // its only collider (standalone, or a single-shape body)
};

// A transform on the way from a collider up to its body (or to the top of the scene, for a
// static collider), with the local pose it had when the collider's pose was last worked out.
struct PoseLink {
  const Transform* node = nullptr;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};
// Deeper children are worked out afresh whenever their body moves.
constexpr int kPoseLinks = 4;

struct ColliderBinding {
  PhysicsWorldImpl* world = nullptr;
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's, kept to spare the per-step walk to it
  uint64_t serial = 0;             // order of going live; keys trigger pairs and query results
  bool realized = false;
  std::shared_ptr<btCollisionShape> shape;
  bool convexShape = false;                 // the mesh shape is a hull
  std::unique_ptr<WorldObject> standalone;  // static or trigger object
  BodyBinding* body = nullptr;  // the body it is a solid of, or the one a trigger follows
  int childIndex = -1;          // in the body's compound; -1 when the body holds the shape itself
  int allIndex = -1;            // in the world's list of every collider binding
  int listIndex = -1;           // in the world's pending or standalone list
  int triggerIndex = -1;        // in the world's list of trigger objects
  int followerIndex = -1;       // in the followed body's list of triggers
  uint64_t seenVersion = 0;     // transform version the Bullet pose was taken from
  glm::vec3 shapeScale{1.0f};   // lossy scale the shape dimensions were built for
  btTransform local = btTransform::getIdentity();  // pose in the body (solids)
  // The transforms from the collider up to its body's (not included; up to the top for a static
  // collider) as they stood when its pose was last worked out; -1 while unknown. While they and
  // the body's frame hold, a moved body leaves a compound child where it was in it, and while
  // they are the same transforms the collider still belongs where it is.
  int linkCount = -1;
  std::array<PoseLink, kPoseLinks> links;
};

struct BodyBinding {
  PhysicsWorldImpl* world = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the body's
  bool kinematic = false;          // as last built
  uint64_t serial = 0;
  std::unique_ptr<WorldObject> object;
  btRigidBody* body = nullptr;
  btCompoundShape* compound = nullptr;
  std::vector<ColliderBinding*> solids;     // in compound child order
  std::vector<ColliderBinding*> followers;  // triggers riding on this body
  bool dirty = true;                        // the Bullet body must be rebuilt
  bool massDirty = false;                   // mass or inertia must be recomputed
  int listIndex = -1;
  int dirtyIndex = -1;
  uint64_t seenVersion = 0;
  // The body's lossy scale when its children's links were taken. Only kept while every ancestor
  // of the body scales uniformly: a non-uniform one would shear the frame of a turning body.
  glm::vec3 frameScale{1.0f};
  bool frameKnown = false;
};

class PhysicsDispatcher;

struct PhysicsWorldImpl {
  explicit PhysicsWorldImpl(const Scene& scene);
  ~PhysicsWorldImpl();

  const Scene* scene;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<PhysicsDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btGhostPairCallback> ghostCallback;
  glm::vec3 gravity{0.0f};

  // Bindings are owned through these two lists (every live collider, every live rigid body).
  std::vector<ColliderBinding*> allColliders;
  std::vector<BodyBinding*> bodies;
  std::vector<ColliderBinding*> pending;
  std::vector<ColliderBinding*> standalones;
  std::vector<ColliderBinding*> triggers;  // the standalones that are ghosts
  std::vector<BodyBinding*> dirtyBodies;
  std::vector<std::unique_ptr<WorldObject>> graveyard;
  uint64_t nextSerial = 1;
  int busy = 0;  // > 0 while the world's own code runs (steps, reports); it is never dropped then

  // Trigger pairs of the last step, sorted by (trigger serial, other serial).
  struct TriggerPair {
    uint64_t a = 0;  // the trigger (the lower serial when both are)
    uint64_t b = 0;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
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
    uint64_t serialA;
    uint64_t serialB;
    // The rigid body objects of a and b when they differ from the colliders' own objects.
    Weak<GameObject> bodyA;
    Weak<GameObject> bodyB;
  };
  std::vector<TriggerPair> pairs;
  std::vector<TriggerPair> found;
  std::vector<TriggerEvent> events;
  std::vector<std::unique_ptr<std::vector<Component*>>> receivers;  // scratch per nesting depth
  int deliveryDepth = 0;
  btManifoldArray manifolds;
  std::vector<btCollisionObject*> candidates;
  std::vector<std::pair<uint64_t, Collider*>> hits;
  std::vector<ColliderBinding*> rebinds;

  // Components coming and going.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool callbacks);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  // Re-resolves a collider (trigger flag, hierarchy, the convex choice) without reports: its
  // trigger pairs carry on and the next step decides whether they still overlap.
  void Requeue(ColliderBinding& c);
  void ShapeChanged(ColliderBinding& c);
  void BodySettingsChanged(BodyBinding& b, bool rebuild);
  size_t liveCount() const { return allColliders.size() + bodies.size(); }

  // Brings Bullet up to date with the scene.
  // `forQuery` also refreshes the broadphase boxes of moved bodies, which a step does itself.
  void Sync(bool forQuery);
  void Step(double dt);
  void OverlapSphere(glm::vec3 center, float radius, int layerMask, bool includeTriggers,
                     std::vector<Collider*>& out);
  void IgnoreChanged(Collider& a, Collider& b);
  void RefreshSwitches(ColliderBinding& c);
  void ForgetAllContacts();
  void CollectDebugLines(std::vector<DebugLine>& out);

  // Internals.
  void Realize(ColliderBinding& c);
  void Detach(ColliderBinding& c);
  void Rebuild(BodyBinding& b);
  void MarkDirty(BodyBinding& b);
  void UpdateMass(BodyBinding& b);
  void Bury(std::unique_ptr<WorldObject> object);
  void FlushGraveyard();
  void SyncPoses(bool forQuery);
  void ApplySettings(BodyBinding& b);
  TriggerEvent MakeEvent(Report report, const TriggerPair& pair) const;
  void WriteBack();
  void EvaluateTriggers();
  void Deliver(std::vector<TriggerEvent>& list);
  void DeliverTo(GameObject& receiver, Collider& other, Report report);
  // Wakes the bodies paired with `object`, and forgets their contacts with it when asked.
  void TouchPairs(btCollisionObject& object, bool clearContacts);
  btCollisionObject* ObjectOf(const ColliderBinding& c) const;
  void RemoveFromList(std::vector<ColliderBinding*>& list, ColliderBinding& c);
};

// Helpers shared by the physics .cpp files.
inline btVector3 ToBt(glm::vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(glm::quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// No pair of layers is ignored (the layer matrix is full).
bool AllLayersCollide();

// The nearest live rigid body on the collider's object or above it.
Rigidbody* ResolveBody(const Collider& collider);

// The world a component's scene has, made on demand.
PhysicsWorldImpl& ObtainWorld(const Scene& scene);
// Drops the world if nothing of its scene is live any more and none of its code is running.
void ReleaseWorldIfEmpty(PhysicsWorldImpl* world);

}  // namespace platform
