/*
 * Ties a collider to its scene's physics world: enabling adds it, disabling or destruction removes
 * it. In between, LiveOf finds the world and binding that trigger and shape changes go through;
 * without them only the component's fields change.
 */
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
  if (auto live = PhysicsWorldImpl::LiveOf(*this)) live.world->RemoveCollider(*this, false);
  // Partners may hold this id in their own lists, so it is erased there too; a partner that Find
  // no longer yields is skipped.
  for (ObjectId partner : ignored_) {
    if (auto* other = dynamic_cast<Collider*>(Object::Find(partner))) {
      std::erase(other->ignored_, id());
    }
  }
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  auto live = PhysicsWorldImpl::LiveOf(*this);
  // Before it is realized nothing has been built from the flag; Realize reads it then.
  if (live && live.binding->realized) live.world->Requeue(*live.binding);
}

int Collider::layer() const {
  return gameObject().layer();
}

Rigidbody* Collider::attachedRigidbody() const {
  auto live = PhysicsWorldImpl::LiveOf(*this);
  if (!live) return nullptr;
  // Once realized, a null body means it was built without one.
  if (live.binding->realized) return live.binding->body ? live.binding->body->rigidbody : nullptr;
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
  if (auto live = PhysicsWorldImpl::LiveOf(*this)) live.world->RemoveCollider(*this, true);
}

void Collider::ShapeChanged() {
  if (auto live = PhysicsWorldImpl::LiveOf(*this)) live.world->ShapeChanged(*live.binding);
}

}  // namespace platform
