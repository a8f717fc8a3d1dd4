/*
 * Holds a body's settings and motion, and passes them to a Bullet body while one is live. A
 * changed setting is stored first and then announced to the world through SettingsChanged.
 * Velocities and forces go straight to the Bullet body, or wait in the component until one is
 * built. OnEnable adds the component to its scene's world; OnDisable or the destructor takes it
 * out.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/physics/world_impl.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void Rigidbody::Fields(FieldList<Rigidbody>& f) {
  f.Add("mass", &Rigidbody::mass_);
  f.Add("useGravity", &Rigidbody::useGravity_);
  f.Add("isKinematic", &Rigidbody::isKinematic_);
  f.Add("drag", &Rigidbody::drag_);
  f.Add("angularDrag", &Rigidbody::angularDrag_);
  // constraints_ is not a field, so loaded data can freeze rotation only as a whole; constraints()
  // merges this flag into the mask.
  f.Add("freezeRotation", &Rigidbody::freezeRotation_);
}

// simulated_, the motion and binding_ are left at their defaults; a copied binding_ would point at
// the other body's record.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      constraints_(other.constraints_),
      freezeRotation_(other.freezeRotation_) {}

Rigidbody::~Rigidbody() {
  // A scene dropped without unloading destroys its components without OnDisable.
  if (auto live = PhysicsWorldImpl::LiveOf(*this)) live.world->RemoveRigidbody(*this);
}

btRigidBody* Rigidbody::LiveBody() const {
  auto live = PhysicsWorldImpl::LiveOf(*this);
  return live ? live.binding->body : nullptr;
}

void Rigidbody::SettingsChanged(bool rebuild) {
  if (auto live = PhysicsWorldImpl::LiveOf(*this))
    live.world->BodySettingsChanged(*live.binding, rebuild);
}

void Rigidbody::OnEnable() {
  ObtainWorld(gameObject().scene()).AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (auto live = PhysicsWorldImpl::LiveOf(*this)) live.world->RemoveRigidbody(*this);
}

void Rigidbody::SetMass(float mass) {
  // std::max would let a NaN through, as comparing with it is false.
  if (!std::isfinite(mass)) return;
  mass_ = std::max(mass, 1e-7f);
  SettingsChanged(false);
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  SettingsChanged(false);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  // Of the settings, only this one asks for a rebuild.
  SettingsChanged(true);
}

void Rigidbody::SimulationSwitched(bool simulated) {
  simulated_ = simulated;
  if (auto live = PhysicsWorldImpl::LiveOf(*this)) live.world->SimulationChanged(*live.binding);
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag)) return;
  drag_ = std::max(drag, 0.0f);
  SettingsChanged(false);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag)) return;
  angularDrag_ = std::max(drag, 0.0f);
  SettingsChanged(false);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  constraints_ = constraints & kFreezeAll;
  // Recomputed each time, as a stale true flag would put the rotation bits back in constraints().
  // Mask 16 freezes one axis and leaves the flag false; 112 sets it.
  freezeRotation_ = (constraints_ & kFreezeRotation) == kFreezeRotation;
  SettingsChanged(false);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  SetConstraints(freeze ? (constraints() | kFreezeRotation) : (constraints() & ~kFreezeRotation));
}

glm::vec3 Rigidbody::velocity() const {
  if (LiveBody()) return ToGlm(LiveBody()->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
  if (!Finite(velocity)) return;
  if (LiveBody()) {
    // The transform drives a live kinematic body, so a velocity set by code is dropped.
    if (isKinematic_) return;
    LiveBody()->setLinearVelocity(ToBt(velocity));
    LiveBody()->activate();
  } else {
    velocity_ = velocity;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (LiveBody()) return ToGlm(LiveBody()->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
  if (!Finite(velocity)) return;
  if (LiveBody()) {
    if (isKinematic_) return;
    LiveBody()->setAngularVelocity(ToBt(velocity));
    LiveBody()->activate();
  } else {
    angularVelocity_ = velocity;
  }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  // With mass 2, an Acceleration of 3 becomes a force of 6, and an Impulse of 6 a velocity change
  // of 3.
  if (isKinematic_ || !simulated_ || !Finite(force)) return;
  btRigidBody* body = LiveBody();
  switch (mode) {
    case ForceMode::Acceleration:
      force *= mass_;
      [[fallthrough]];
    case ForceMode::Force:
      if (body) {
        body->applyCentralForce(ToBt(force));
        body->activate();
      } else {
        pendingForce_ += force;
      }
      return;
    case ForceMode::Impulse:
      force /= mass_;
      [[fallthrough]];
    case ForceMode::VelocityChange:
      // Goes through SetVelocity, which also wakes the body, or stores the sum when there is none,
      // and drops a sum that is not finite.
      SetVelocity(velocity() + force);
      return;
  }
}

bool Rigidbody::IsSleeping() const {
  // Bullet's isActive is also false for bodies whose simulation is disabled, so the other tests
  // keep those from counting as asleep.
  return LiveBody() && !isKinematic_ && simulated_ && !LiveBody()->isActive();
}

void Rigidbody::WakeUp() {
  // The true forces activation; without it Bullet ignores the call for kinematic bodies.
  if (LiveBody()) LiveBody()->activate(true);
}

}  // namespace platform
