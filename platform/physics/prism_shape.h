#pragma once
// The Bullet shape of a PrismCollider: the prism's corners, worked out at the object's scale and
// moved in by the margin Bullet rounds them with, so the prism with its margin has the size the
// designer gave, as a box has. Its support point comes straight from the direction (the end its
// y points to, the corner of the ring nearest its angle in xz) where a hull of the same corners
// would try every corner: the collision tests ask for it dozens of times per pair.

#include <vector>

#include <BulletCollision/CollisionShapes/btPolyhedralConvexShape.h>
#include <glm/glm.hpp>

namespace platform {

class PrismCollider;

class PrismShape : public btPolyhedralConvexAabbCachingShape {
 public:
  PrismShape(const PrismCollider& prism, glm::vec3 scale, btScalar margin);

  // Corners again, after a dimension or the scale changed.
  void Set(const PrismCollider& prism, glm::vec3 scale);

  // Whether a sphere (centre in the shape's space) touches the prism with its margin: exact,
  // where the general convex test iterates to a tolerance.
  bool TouchesSphere(const btVector3& center, btScalar radius) const;

  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& dir) const override;
  void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* dirs, btVector3* out,
                                                         int count) const override;

  int getNumVertices() const override { return static_cast<int>(corners_.size()); }
  // As Bullet's hull: each corner to the next, which is all its debug drawing asks for.
  int getNumEdges() const override { return getNumVertices(); }
  void getEdge(int i, btVector3& a, btVector3& b) const override;
  void getVertex(int i, btVector3& v) const override { v = corners_[static_cast<size_t>(i)]; }
  int getNumPlanes() const override { return 0; }
  void getPlane(btVector3&, btVector3&, int) const override {}
  bool isInside(const btVector3&, btScalar) const override { return false; }
  const char* getName() const override { return "Prism"; }

 private:
  // The top ring, then the bottom one, as PrismCollider::Corners gives them.
  std::vector<btVector3> corners_;
  int sides_ = 0;
};

}  // namespace platform
