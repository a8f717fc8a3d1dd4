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
  f.Add("freezeRotation", &Rigidbody::freezeRotation_);
}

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
  if (binding_) {
    PhysicsWorldImpl* world = binding_->world;
    world->RemoveRigidbody(*this);
    ReleaseWorldIfEmpty(world);
  }
}

void Rigidbody::OnEnable() {
  ObtainWorld(gameObject().scene()).AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (!binding_) return;
  PhysicsWorldImpl* world = binding_->world;
  world->RemoveRigidbody(*this);
  ReleaseWorldIfEmpty(world);
}

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass)) return;
  mass_ = std::max(mass, 1e-7f);
  if (binding_) binding_->world->BodySettingsChanged(*binding_, false);
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  if (binding_) binding_->world->BodySettingsChanged(*binding_, false);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (binding_) binding_->world->BodySettingsChanged(*binding_, true);
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag)) return;
  drag_ = std::max(drag, 0.0f);
  if (binding_) binding_->world->BodySettingsChanged(*binding_, false);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag)) return;
  angularDrag_ = std::max(drag, 0.0f);
  if (binding_) binding_->world->BodySettingsChanged(*binding_, false);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  constraints_ = constraints & kFreezeAll;
  freezeRotation_ = (constraints_ & kFreezeRotation) == kFreezeRotation;
  if (binding_) binding_->world->BodySettingsChanged(*binding_, false);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  SetConstraints(freeze ? (constraints() | kFreezeRotation) : (constraints() & ~kFreezeRotation));
}

glm::vec3 Rigidbody::velocity() const {
  if (binding_ && binding_->body) return ToGlm(binding_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
  if (!Finite(velocity)) return;
  if (binding_ && binding_->body) {
    if (isKinematic_) return;
    binding_->body->setLinearVelocity(ToBt(velocity));
    binding_->body->activate();
  } else {
    velocity_ = velocity;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (binding_ && binding_->body) return ToGlm(binding_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
  if (!Finite(velocity)) return;
  if (binding_ && binding_->body) {
    if (isKinematic_) return;
    binding_->body->setAngularVelocity(ToBt(velocity));
    binding_->body->activate();
  } else {
    angularVelocity_ = velocity;
  }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  if (isKinematic_ || !Finite(force)) return;
  btRigidBody* body = binding_ ? binding_->body : nullptr;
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
      SetVelocity(velocity() + force);
      return;
  }
}

bool Rigidbody::IsSleeping() const {
  return binding_ && binding_->body && !isKinematic_ && !binding_->body->isActive();
}

void Rigidbody::WakeUp() {
  if (binding_ && binding_->body) binding_->body->activate(true);
}

}  // namespace platform
