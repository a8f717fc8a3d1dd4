#pragma once
// The Bullet world of one scene, one of the scene's systems: it is made when the scene's first
// collider or rigid body goes live and destroyed when the scene unloads, and it is stepped by the
// frame loop's physics phase once installed: every fixed step of 0.02 s
//   1. picks up what changed since the last step: colliders and bodies that went live, changed
//      shape or hierarchy, and transforms moved by code (kinematic bodies follow theirs, dynamic
//      ones are teleported, static colliders move);
//   2. steps the simulation;
//   3. writes the poses of moving dynamic bodies back to their transforms;
//   4. reports triggers.
//
// Trigger reports: for each pair of a trigger collider and another collider that overlap (their
// shapes touch or intersect), OnTriggerEnter on the step where the pair starts, OnTriggerStay on
// every later step, OnTriggerExit on the step where it ends; at least one of the two colliders
// must belong to a rigid body (kinematic or dynamic), and colliders of the same body never
// report each other. Each report goes to every component (enabled or not) of the collider's own
// object and, for a collider of a rigid body on another object, of the body's object too, with
// the other collider as argument: first the trigger's side, then the other's. Objects that are
// inactive or being destroyed receive nothing. Reports of one step are delivered in the order of
// the pairs (by when each collider went live), after the step. A collider that stops being live
// (disabled, its object deactivated or destroyed) while in a trigger gets its exits at once,
// before it goes. Pairs come from the broadphase's pair cache of each trigger.

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/scene_systems.h"

namespace platform {

class Engine;
class Scene;
struct PhysicsWorldImpl;

struct DebugLine {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  glm::vec3 color{1.0f};
};

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(const Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Steps the active scene's world inside each fixed step of the engine's loop.
  static void Install(Engine& engine);

  // The world of a scene, or null while nothing of it went live yet.
  static PhysicsWorld* Of(const Scene& scene);
  // The world of the active scene, or null.
  static PhysicsWorld* Active();

  // One simulation step of `dt` seconds with everything listed at the top of this file.
  void Step(double dt);

  size_t colliderCount() const;
  size_t rigidbodyCount() const;

  // The outline of every shape in the world as line segments, coloured by kind: static grey,
  // dynamic green (blue while asleep), kinematic yellow, trigger magenta. For a debug view.
  void CollectDebugLines(std::vector<DebugLine>& out);

  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace platform
