#pragma once
// Internal to the physics .cpp files (includes Bullet): the Bullet shape of each collider kind,
// resized in place when a dimension or the object's scale changes, plus the geometric tests the
// queries need.

#include <memory>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/bounds.h"
#include "platform/physics/collider.h"

namespace platform {

// Builds the shape of `collider` for an object of lossy scale `scale`. A mesh becomes a convex
// hull when `convex` is set, a triangle mesh otherwise.
std::shared_ptr<btCollisionShape> MakeShape(const Collider& collider, glm::vec3 scale, bool convex);
// Brings a shape made by MakeShape for the same collider up to its current dimensions and
// `scale`. False when that cannot be done in place (a hull whose mesh changed): make a new one.
bool ResizeShape(btCollisionShape& shape, const Collider& collider, glm::vec3 scale,
                 bool meshChanged);

// The collider's centre in its object's local space.
glm::vec3 LocalCenter(const Collider& collider);

// World bounds of the collider's shape from its transform.
Bounds ShapeBounds(const Collider& collider);

// Whether a sphere (world centre, radius) touches `shape` placed at `pose`.
bool SphereTouches(const btCollisionShape& shape, const btTransform& pose, const btVector3& center,
                   btScalar radius);

}  // namespace platform
