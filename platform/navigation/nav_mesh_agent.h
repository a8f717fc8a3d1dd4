#pragma once
// A navigation agent: moves its object over the navigation mesh towards a destination, as one
// member of the crowd, and turns it to face where it goes.
//
// - Enabling it places it on the mesh point nearest its object (the object moves there) with no
//   path. Disabling it takes it out of the crowd at once: it stops where it is, reports zero
//   velocity, forgets its path, and no longer pushes other agents.
// - SetDestination projects the point onto the mesh (from up to buildSettings'
//   destinationSearchHeight above or below it, destinationSearchRadius to the side) and starts a
//   path there. The agent arrives when its remaining path is within stoppingDistance (or 0.02
//   units when that is 0): it stops dead, its velocity reads zero and it has no path.
// - Stop keeps the path but halts the agent at once; Resume walks on (to the latest destination
//   set, also while stopped). Enabling clears the stop.
// - Sizes are world units, speeds units per second, angularSpeed degrees per second. The radius
//   keeps agents apart from each other; walls and obstacles keep the radius the mesh was built
//   for (NavMeshBuildSettings::agentRadius).
// - The object stands at the agent's position plus baseOffset in Y. Only its heading turns (a
//   turn about the world's Y axis, at most angularSpeed per second), and only while it moves.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/scene/component.h"

namespace platform {

class NavigationWorld;

class NavMeshAgent : public Component {
  SINKHOLE_COMPONENT(NavMeshAgent)
 public:
  NavMeshAgent() = default;
  // Copies the designer values; the copy is off the mesh until it is enabled.
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  static void Fields(FieldList<NavMeshAgent>& f);

  // False (and nothing changes) when the agent is not enabled on the mesh or no mesh point is
  // near `target`.
  bool SetDestination(glm::vec3 target);
  // The projected destination of the current path.
  glm::vec3 destination() const { return destination_; }
  bool hasPath() const { return hasPath_; }
  // The path is still being searched (the agent already walks its first part).
  bool pathPending() const;
  // Along the path; 0 without one.
  float remainingDistance() const { return hasPath_ ? remaining_ : 0.0f; }
  // Forgets the path and stops at once.
  void ResetPath();

  void Stop() { SetStopped(true); }
  void Resume() { SetStopped(false); }
  void SetStopped(bool stopped);
  bool isStopped() const { return stopped_; }

  // Moves the agent (and its object) to the mesh point nearest `position`, keeping its path's
  // destination. False when it is not enabled or no mesh point is near.
  bool Warp(glm::vec3 position);
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Every how many frames the crowd moves it: 1 unless the navigation has an update focus and
  // the agent stands beyond its near radius (see update_focus.h).
  int updateInterval() const { return updateInterval_; }

  // World units per second; zero when the agent is not on the mesh.
  glm::vec3 velocity() const;
  // Where the path steers it this frame, before acceleration limits.
  glm::vec3 desiredVelocity() const;

  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  float speed() const { return speed_; }
  void SetSpeed(float speed);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance) { stoppingDistance_ = distance; }
  float baseOffset() const { return baseOffset_; }
  void SetBaseOffset(float offset) { baseOffset_ = offset; }
  bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool update) { updateRotation_ = update; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  friend class CrowdSchedule;

  // Designer values.
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  float baseOffset_ = 0.0f;
  bool updateRotation_ = true;

  // Run-time state, kept by the navigation world.
  // The world that holds the agent while it is enabled: the insects read their velocity every
  // frame, and the scene's lookup of its navigation is a search through its systems each time.
  NavigationWorld* world_ = nullptr;
  int crowdIndex_ = -1;  // slot in the crowd; -1 when off the mesh
  int worldSlot_ = -1;   // index in the world's list of enabled agents
  bool stopped_ = false;
  bool hasPath_ = false;
  glm::vec3 destination_{0.0f};
  float remaining_ = 0.0f;
  glm::vec3 written_{0.0f};      // the agent position last written to the object
  uint64_t writtenVersion_ = 0;  // the object's world version right after that write
  int updateInterval_ = 1;
  int owedFrames_ = 0;       // frames since the crowd last moved it
  int dueGroup_ = 0;         // this frame's owed frames when it moves in it, else 0
  float turnLimit_ = -1.0f;  // the last frame's largest turn (radians) and its cosine
  float turnLimitCos_ = 1.0f;
};

}  // namespace platform
