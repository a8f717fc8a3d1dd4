#include "platform/physics/prism_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/prism_collider.h"

namespace platform {

PrismShape::PrismShape(const PrismCollider& prism, glm::vec3 scale, btScalar margin) {
  // A shape type Bullet's collision code has no inline support loop for, so it asks this class;
  // still polyhedral, so pairs take the same paths as a hull.
  m_shapeType = CUSTOM_POLYHEDRAL_SHAPE_TYPE;
  setMargin(margin);
  Set(prism, scale);
}

void PrismShape::Set(const PrismCollider& prism, glm::vec3 scale) {
  static std::vector<glm::vec3> scratch;  // kept for its storage
  prism.Corners(scale, getMargin(), scratch);
  sides_ = prism.sides();
  corners_.resize(scratch.size());
  for (size_t i = 0; i < scratch.size(); ++i) {
    corners_[i].setValue(scratch[i].x, scratch[i].y, scratch[i].z);
  }
  recalcLocalAabb();
}

btVector3 PrismShape::localGetSupportingVertexWithoutMargin(const btVector3& dir) const {
  if (corners_.empty()) return btVector3(0, 0, 0);
  const int n = sides_;
  // The ring is mirrored across x = 0 (corner k and n - 1 - k), so only the half on the side
  // the direction points to is searched. Ties keep the lower corner, as a hull's scan does.
  const bool mirror = dir.x() < 0;
  const btScalar dx = mirror ? -dir.x() : dir.x();
  const btScalar dz = dir.z();
  int best = 0;
  btScalar bestDot = corners_[0].x() * dx + corners_[0].z() * dz;
  for (int k = 1; k < (n + 1) / 2; ++k) {
    const btScalar d = corners_[k].x() * dx + corners_[k].z() * dz;
    if (d > bestDot) {
      bestDot = d;
      best = k;
    }
  }
  if (mirror) best = n - 1 - best;
  return corners_[static_cast<size_t>(dir.y() >= 0 ? best : best + n)];
}

bool PrismShape::TouchesSphere(const btVector3& center, btScalar radius) const {
  const btScalar reach = radius + getMargin();
  if (corners_.empty() || !(reach >= 0)) return false;
  const int n = sides_;
  // Beyond an end: how far along y; the ring's distance in xz adds to it at right angles.
  const btScalar beyond = std::max(btScalar(0), std::abs(center.y()) - corners_[0].y());
  btScalar across2 = 0;
  // A ring of no width has no inside: only its line or its point is near.
  bool inside = corners_[0].x() != 0 && corners_[0].z() != 0;
  btScalar nearest2 = BT_LARGE_FLOAT;
  for (int k = 0; k < n; ++k) {
    const btScalar ax = corners_[static_cast<size_t>(k)].x();
    const btScalar az = corners_[static_cast<size_t>(k)].z();
    const btScalar ex = corners_[static_cast<size_t>((k + 1) % n)].x() - ax;
    const btScalar ez = corners_[static_cast<size_t>((k + 1) % n)].z() - az;
    const btScalar px = center.x() - ax;
    const btScalar pz = center.z() - az;
    // Round the ring from +z towards +x the axis lies where this cross product is negative;
    // a point where it is positive is outside that side.
    if (ex * pz - ez * px > 0) inside = false;
    const btScalar len2 = ex * ex + ez * ez;
    const btScalar t =
        len2 > 0 ? btClamped((px * ex + pz * ez) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    const btScalar dx = px - t * ex;
    const btScalar dz = pz - t * ez;
    nearest2 = std::min(nearest2, dx * dx + dz * dz);
  }
  if (!inside) across2 = nearest2;
  return across2 + beyond * beyond <= reach * reach;
}

void PrismShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* dirs,
                                                                   btVector3* out,
                                                                   int count) const {
  for (int i = 0; i < count; ++i) out[i] = localGetSupportingVertexWithoutMargin(dirs[i]);
}

void PrismShape::getEdge(int i, btVector3& a, btVector3& b) const {
  const int n = getNumVertices();
  a = corners_[static_cast<size_t>(i % n)];
  b = corners_[static_cast<size_t>((i + 1) % n)];
}

}  // namespace platform
