/*
 * Describes the capsule's fields and stores runtime edits, calling ShapeChanged after each so that
 * a live collider's world learns of it.
 */
#include "platform/physics/capsule_collider.h"

namespace platform {

void CapsuleCollider::Fields(FieldList<CapsuleCollider>& f) {
  f.Include<Collider>();
  f.Add("center", &CapsuleCollider::center_);
  f.Add("radius", &CapsuleCollider::radius_).Range(0, 10000);
  f.Add("height", &CapsuleCollider::height_).Range(0, 10000);
  f.Add("direction", &CapsuleCollider::direction_,
        {{"X", Direction::X}, {"Y", Direction::Y}, {"Z", Direction::Z}});
}

void CapsuleCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

// Stored without a check against the radius: at radius 0.5, a height of 0.8 stays 0.8 here, though
// the shape is then a sphere.
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
  direction_ = direction;
  ShapeChanged();
}

}  // namespace platform
