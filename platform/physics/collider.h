#pragma once
// The base of every collider component. A collider is a shape on its object, placed by the
// object's transform (its scale included). The colliders on a rigid body's object and on its
// descendants (down to the next rigid body) form that body; a collider without a rigid body above
// it is static. A trigger collider does not push anything: it reports the colliders that overlap
// it (OnTriggerEnter / Stay / Exit on the components of both objects, see PhysicsWorld).
//
// A collider takes part while it is enabled and its object is active. Changing a dimension, the
// trigger flag or the hierarchy takes effect at the next physics step or query.

#include <cstdint>
#include <vector>

#include "platform/content/field_list.h"
#include "platform/core/slot_pool.h"
#include "platform/physics/bounds.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh, Prism };

  Collider() = default;
  // A copy takes the designer state; pair-wise ignore switches stay with the original.
  Collider(const Collider& other);
  ~Collider() override;

  // Designer fields of every collider kind ("isTrigger"); the kinds include them.
  static void Fields(FieldList<Collider>& f);

  virtual Kind kind() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // The layer of the collider's object, which the layer collision matrix and query masks read.
  int layer() const;

  // The live rigid body this collider belongs to (on its object or the nearest ancestor that has
  // one), or null for a static collider or one that is not live.
  Rigidbody* attachedRigidbody() const;

  // World-space box around the shape as the transforms stand now; empty (all zero) while the
  // collider is not live.
  Bounds bounds() const;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // Subclasses call this after a dimension changed, so a live shape follows.
  void ShapeChanged();

 private:
  friend struct PhysicsWorldImpl;
  friend class Physics;

  bool isTrigger_ = false;
  SlotHandle binding_;  // its record in the world while the collider is live
  // Colliders this one never touches (Physics::IgnoreCollision); kept on both sides.
  std::vector<ObjectId> ignored_;
};

}  // namespace platform
