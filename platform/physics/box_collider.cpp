/*
 * Describes the box's fields and stores runtime edits, each followed by ShapeChanged so that a
 * live collider's world learns of it.
 */
#include "platform/physics/box_collider.h"

namespace platform {

void BoxCollider::Fields(FieldList<BoxCollider>& f) {
  f.Include<Collider>();
  f.Add("center", &BoxCollider::center_);
  f.Add("size", &BoxCollider::size_).Range(0, 10000);
}

void BoxCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 size) {
  size_ = size;
  ShapeChanged();
}

}  // namespace platform
