/*
 * Keeps the prism's dimensions as they were set and works out its corners on request. Each setter
 * reports through ShapeChanged.
 */
#include "platform/physics/prism_collider.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Mirrored scales and negative sizes count by magnitude; NaN and infinity become 0.
float Clean(float v) {
  return std::isfinite(v) ? std::abs(v) : 0.0f;
}

}  // namespace

void PrismCollider::Fields(FieldList<PrismCollider>& f) {
  f.Include<Collider>();
  f.Add("center", &PrismCollider::center_);
  f.Add("sides", &PrismCollider::sides_).Range(kMinSides, kMaxSides);
  f.Add("width", &PrismCollider::width_).Range(0, 10000);
  f.Add("height", &PrismCollider::height_).Range(0, 10000);
}

int PrismCollider::sides() const {
  // The field keeps the raw value, so the clamp is on reading: after SetSides(100) this gives 32.
  return std::clamp(sides_, kMinSides, kMaxSides);
}

void PrismCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

void PrismCollider::SetSides(int sides) {
  sides_ = sides;
  ShapeChanged();
}

void PrismCollider::SetWidth(float width) {
  width_ = width;
  ShapeChanged();
}

void PrismCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void PrismCollider::Corners(glm::vec3 scale, float inset, std::vector<glm::vec3>& out) const {
  const int n = sides();
  const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(n);
  // From the middle of a side to a corner; moving the sides in keeps the polygon's angles.
  const float toCorner = 1.0f / std::cos(0.5f * step);
  const float half = 0.5f * Clean(width_);
  // With 4 sides, width 2, scale 1 and inset 0.04 this is 0.96 * 1.414 = 1.358, which puts the
  // sides at 0.96. An inset beyond the half width collapses the ring to zero.
  const float alongX = std::max(0.0f, half * Clean(scale.x) - inset) * toCorner;
  const float alongZ = std::max(0.0f, half * Clean(scale.z) - inset) * toCorner;
  const float up = std::max(0.0f, 0.5f * Clean(height_) * Clean(scale.y) - inset);
  out.clear();
  // PrismShape relies on this order: corner k + n lies below corner k.
  for (float y : {up, -up}) {
    for (int k = 0; k < n; ++k) {
      // Corners half a step either side of +Z, so a side faces it.
      const float a = (static_cast<float>(k) + 0.5f) * step;
      out.emplace_back(alongX * std::sin(a), y, alongZ * std::cos(a));
    }
  }
}

}  // namespace platform
