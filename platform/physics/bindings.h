#pragma once
// Internal to the physics .cpp files (includes Bullet): the records that tie colliders and rigid
// bodies to Bullet objects. They live in the world's pools and components name theirs by handle
// (index plus generation); within the world, records point at each other directly, since a record
// stays where it is until its component leaves.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/index_set.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;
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
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's, kept to spare the per-step walk to it
  uint64_t serial = 0;             // order of going live; keys trigger pairs and query results
  bool realized = false;
  std::shared_ptr<btCollisionShape> shape;
  bool convexShape = false;                 // the mesh shape is a hull
  std::unique_ptr<WorldObject> standalone;  // static or trigger object
  BodyBinding* body = nullptr;  // the body it is a solid of, or the one a trigger follows
  int childIndex = -1;          // in the body's compound; -1 when the body holds the shape itself
  int listIndex = -1;           // in the world's pending or standalone set
  int triggerIndex = -1;        // in the world's set of trigger objects
  int followerIndex = -1;       // in the followed body's set of triggers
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

using ColliderSet = IndexSet<ColliderBinding, &ColliderBinding::listIndex>;
using TriggerSet = IndexSet<ColliderBinding, &ColliderBinding::triggerIndex>;
using FollowerSet = IndexSet<ColliderBinding, &ColliderBinding::followerIndex>;

struct BodyBinding {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the body's
  bool kinematic = false;          // as last built
  uint64_t serial = 0;
  std::unique_ptr<WorldObject> object;
  btRigidBody* body = nullptr;
  btCompoundShape* compound = nullptr;
  // In compound child order, which Bullet's child removal (the last child into the freed slot)
  // keeps; a plain list, since `childIndex` is -1 for a body that holds its one shape itself.
  std::vector<ColliderBinding*> solids;
  FollowerSet followers;   // triggers riding on this body
  bool dirty = true;       // the Bullet body must be rebuilt
  bool massDirty = false;  // mass or inertia must be recomputed
  int listIndex = -1;      // in the world's set of bodies
  int dirtyIndex = -1;     // in the world's set of bodies to rebuild
  int staleIndex = -1;     // in the world's set of bodies a query moved without their boxes
  int inBulletIndex = -1;  // in the world's set of bodies in Bullet's world
  uint64_t seenVersion = 0;
  // The body's lossy scale when its children's links were taken. Only kept while every ancestor
  // of the body scales uniformly: a non-uniform one would shear the frame of a turning body.
  glm::vec3 frameScale{1.0f};
  bool frameKnown = false;
};

using BodySet = IndexSet<BodyBinding, &BodyBinding::listIndex>;
using DirtyBodySet = IndexSet<BodyBinding, &BodyBinding::dirtyIndex>;
using StaleBodySet = IndexSet<BodyBinding, &BodyBinding::staleIndex>;
using InBulletBodySet = IndexSet<BodyBinding, &BodyBinding::inBulletIndex>;

}  // namespace platform
