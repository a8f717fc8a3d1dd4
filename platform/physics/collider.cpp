#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/physics/collider_shapes.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace platform {

void Collider::Fields(FieldList<Collider>& f) {
  f.Add("isTrigger", &Collider::isTrigger_);
}

Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  // A scene dropped without unloading destroys its components without OnDisable.
  if (binding_) {
    PhysicsWorldImpl* world = binding_->world;
    world->RemoveCollider(*this, false);
    ReleaseWorldIfEmpty(world);
  }
  for (ObjectId partner : ignored_) {
    if (auto* other = dynamic_cast<Collider*>(Object::Find(partner))) {
      std::erase(other->ignored_, id());
    }
  }
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (binding_ && binding_->realized) binding_->world->Requeue(*binding_);
}

int Collider::layer() const {
  return gameObject().layer();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!binding_) return nullptr;
  if (binding_->realized) return binding_->body ? binding_->body->rigidbody : nullptr;
  return ResolveBody(*this);
}

Bounds Collider::bounds() const {
  if (!isActiveAndEnabled()) return {};
  return ShapeBounds(*this);
}

void Collider::OnEnable() {
  ObtainWorld(gameObject().scene()).AddCollider(*this);
}

void Collider::OnDisable() {
  if (!binding_) return;
  PhysicsWorldImpl* world = binding_->world;
  world->RemoveCollider(*this, true);
  ReleaseWorldIfEmpty(world);
}

void Collider::ShapeChanged() {
  if (binding_) binding_->world->ShapeChanged(*binding_);
}

}  // namespace platform
