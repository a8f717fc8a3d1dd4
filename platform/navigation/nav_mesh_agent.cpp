/*
 * Links a scene object to the crowd, leaving movement itself to NavigationWorld. Enabling and
 * disabling register and unregister the agent; path requests, stops and size or speed changes are
 * passed on to the world. The agent keeps the flags that say whether it has a path and whether it
 * is stopped, and these two are independent: a stopped agent can still hold a path.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <DetourCrowd.h>

#include "platform/navigation/navigation_world.h"
#include "platform/scene/scene.h"

namespace platform {

// The crowd slot, world pointer and path keep their defaults, because a copied slot would have two
// objects acting on one crowd agent.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      radius_(other.radius_),
      height_(other.height_),
      speed_(other.speed_),
      acceleration_(other.acceleration_),
      angularSpeed_(other.angularSpeed_),
      stoppingDistance_(other.stoppingDistance_),
      baseOffset_(other.baseOffset_),
      updateRotation_(other.updateRotation_) {}

NavMeshAgent::~NavMeshAgent() {
  // A slot of -1 means the agent is not in the world's list, and then the scene is not asked for
  // its world at all.
  if (worldSlot_ >= 0) NavigationWorld::Of(gameObject().scene()).Unregister(*this);
}

void NavMeshAgent::Fields(FieldList<NavMeshAgent>& f) {
  // These ranges belong to the field list; the setters below store what they are given unchecked.
  f.Add("radius", &NavMeshAgent::radius_).Range(0, 1000);
  f.Add("height", &NavMeshAgent::height_).Range(0, 1000);
  f.Add("speed", &NavMeshAgent::speed_).Range(0, 1000);
  f.Add("acceleration", &NavMeshAgent::acceleration_).Range(0, 100000);
  f.Add("angularSpeed", &NavMeshAgent::angularSpeed_).Range(0, 100000);
  f.Add("stoppingDistance", &NavMeshAgent::stoppingDistance_).Range(0, 1000);
  f.Add("baseOffset", &NavMeshAgent::baseOffset_);
  f.Add("updateRotation", &NavMeshAgent::updateRotation_);
}

void NavMeshAgent::OnEnable() {
  NavigationWorld::Of(gameObject().scene()).Register(*this);
}

void NavMeshAgent::OnDisable() {
  NavigationWorld::Of(gameObject().scene()).Unregister(*this);
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  if (worldSlot_ < 0) return false;
  NavigationWorld& world = NavigationWorld::Of(gameObject().scene());
  // The crowd slot is tested after EnsureMesh, so the answer reflects the mesh as it stands after
  // that call.
  if (!world.EnsureMesh() || crowdIndex_ < 0) return false;
  // A stopped agent keeps the new destination for when it resumes.
  if (!world.RequestMove(*this, target, !stopped_)) return false;
  hasPath_ = true;
  // The straight line stands in for the path's length at first, so a caller polling right after
  // this call does not read the previous path's remainder.
  remaining_ = glm::distance(written_, destination_);
  return true;
}

bool NavMeshAgent::pathPending() const {
  if (!hasPath_ || stopped_ || crowdIndex_ < 0) return false;
  const unsigned char state =
      NavigationWorld::Of(gameObject().scene()).crowd_->getAgent(crowdIndex_)->targetState;
  // Detour goes through these states between taking a request and having the full path.
  return state == DT_CROWDAGENT_TARGET_REQUESTING ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void NavMeshAgent::ResetPath() {
  // stopped_ is left alone, so a stopped agent given a new destination afterwards still waits for
  // Resume.
  hasPath_ = false;
  remaining_ = 0.0f;
  NavigationWorld::Of(gameObject().scene()).Halt(*this);
}

void NavMeshAgent::SetStopped(bool stopped) {
  // Without this return, Resume on an agent already walking would request its path again.
  if (stopped == stopped_) return;
  stopped_ = stopped;
  NavigationWorld& world = NavigationWorld::Of(gameObject().scene());
  if (stopped) {
    world.Halt(*this);
  } else if (hasPath_) {
    // The path is requested afresh from where the agent now stands. If that fails, hasPath_ turns
    // false, so the agent does not report a path it cannot follow.
    hasPath_ = world.RequestMove(*this, destination_, true);
  }
}

bool NavMeshAgent::Warp(glm::vec3 position) {
  if (worldSlot_ < 0) return false;
  NavigationWorld& world = NavigationWorld::Of(gameObject().scene());
  if (!world.EnsureMesh()) return false;
  return world.Place(*this, position);
}

glm::vec3 NavMeshAgent::velocity() const {
  // An agent off the mesh has slot -1, which must not reach getAgent.
  if (crowdIndex_ < 0 || !world_) return glm::vec3(0.0f);
  const float* v = world_->crowd_->getAgent(crowdIndex_)->vel;
  return {v[0], v[1], v[2]};
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
  if (crowdIndex_ < 0 || !world_) return glm::vec3(0.0f);
  const float* v = world_->crowd_->getAgent(crowdIndex_)->dvel;
  return {v[0], v[1], v[2]};
}

void NavMeshAgent::SetRadius(float radius) {
  // The field is set before the push because PushParameters receives only the agent; the other
  // setters here keep the same order.
  radius_ = radius;
  NavigationWorld::Of(gameObject().scene()).PushParameters(*this);
}

void NavMeshAgent::SetHeight(float height) {
  height_ = height;
  NavigationWorld::Of(gameObject().scene()).PushParameters(*this);
}

void NavMeshAgent::SetSpeed(float speed) {
  speed_ = speed;
  NavigationWorld::Of(gameObject().scene()).PushParameters(*this);
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  acceleration_ = acceleration;
  NavigationWorld::Of(gameObject().scene()).PushParameters(*this);
}

}  // namespace platform
