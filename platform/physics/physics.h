#pragma once
// Queries and collision switches of the physics of the active scene, and settings shared by every
// scene's world.

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider_filter.h"

namespace platform {

class Collider;

class Physics {
 public:
  static constexpr int kAllLayers = ~0;

  // What a collider moves with, for queries that look only at some: no rigid body (a static
  // collider), a kinematic body or a dynamic one. A trigger riding on a body counts as that body.
  enum BodyKind : unsigned {
    kStaticColliders = 1u,
    kKinematicBodies = 2u,
    kDynamicBodies = 4u,
    kAnyBody = kStaticColliders | kKinematicBodies | kDynamicBodies,
  };

  // Gravity of every world, (0, -9.81, 0) by default.
  static glm::vec3 gravity();
  static void SetGravity(glm::vec3 gravity);

  // The colliders of the active scene that overlap the sphere, whose object's layer is in
  // `layerMask`, triggers included unless asked otherwise. A rigid body of several colliders
  // gives each overlapping collider. Ordered by when each collider went live. `bodies` keeps
  // to the colliders that move with the kinds of body it names, and `filter` to those it
  // accepts; the others are not even tested, which spares a caller that wants only some bodies
  // the exact tests of the ground.
  static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                              int layerMask = kAllLayers,
                                              bool includeTriggers = true,
                                              unsigned bodies = kAnyBody,
                                              ColliderFilter filter = {});
  // The same into `results` (cleared first), without allocating once its capacity suffices.
  // Returns the count.
  static int OverlapSphereNonAlloc(glm::vec3 center, float radius, std::vector<Collider*>& results,
                                   int layerMask = kAllLayers, bool includeTriggers = true,
                                   unsigned bodies = kAnyBody, ColliderFilter filter = {});

  // Stops (or restarts) collisions and trigger reports between two colliders, also when either
  // is one of several colliders of a rigid body. The switch belongs to the pair and lasts while
  // both colliders exist, through disabling, deactivation and rebuilds of their bodies.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);

  // The layer collision matrix: colliders on two layers whose pair is ignored never touch and
  // never report triggers. All pairs collide by default.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Whether two colliders may touch: neither the pair nor their layers are ignored.
  static bool PairCollides(const Collider& a, const Collider& b);
};

}  // namespace platform
