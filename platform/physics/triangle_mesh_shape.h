#pragma once
// Internal to the physics .cpp files (includes Bullet).
//
// A static triangle mesh for Bullet, built for meshes that are replaced while the game runs (the
// cut ground, rebuilt every physics step while the hole moves). Bullet's own BVH mesh shape takes
// ~70 us to build for the cut ground's ~70 triangles; this one copies the triangles and builds a
// small bounding-volume tree by median splits in a couple of microseconds, reusing its storage,
// and answers Bullet's "triangles in this box" requests from that tree. Once its storage has grown
// to the largest mesh it was given, a rebuild allocates nothing. It registers as a concave
// shape type that Bullet handles only through processAllTriangles, so every convex shape and
// compound collides with it through the generic convex-versus-concave path.

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include "platform/geometry/mesh_data.h"

namespace platform {

class TriangleMeshShape : public btConcaveShape {
 public:
  TriangleMeshShape();

  // Replaces the triangles with those of `mesh`, each vertex multiplied by `scale`. Triangles
  // with an index out of range or a vertex that is not finite are skipped; returns how many.
  size_t Assign(const MeshData& mesh, const btVector3& scale);

  size_t triangleCount() const { return triangles_.size(); }

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;
  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
  void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
  void setLocalScaling(const btVector3& scaling) override { scaling_ = scaling; }
  const btVector3& getLocalScaling() const override { return scaling_; }
  const char* getName() const override { return "TriangleMesh"; }

 private:
  struct Triangle {
    btVector3 v[3];
    btVector3 lo, hi;
    int index;  // triangle number in the source mesh
  };
  struct Node {
    btVector3 lo, hi;
    int32_t first;  // leaf: first triangle; inner: index of the right child (left is next)
    int32_t count;  // triangles in a leaf, 0 for an inner node
  };
  // A triangle while the tree is being built: the sum of its box's corners (twice the centre),
  // which the splits sort by, and where its box is in boxes_.
  struct Item {
    float center[3];
    int32_t box;
  };
  // A triangle's box, worked out once, and its number in the source mesh.
  struct Box {
    btVector3 lo, hi;
    int index;
  };

  // The tree over items_ (which it reorders), then the triangles in the order of its leaves.
  void Build(const MeshData& mesh);
  int32_t BuildRange(int32_t first, int32_t count);

  std::vector<Triangle> triangles_;  // in the order of the tree's leaves
  std::vector<Node> nodes_;
  std::vector<btVector3> points_;  // the mesh's vertices, scaled
  std::vector<uint8_t> finite_;    // per vertex: all its coordinates are numbers
  std::vector<Item> items_;
  std::vector<Box> boxes_;
  btVector3 lo_, hi_;
  btVector3 scaling_;
};

}  // namespace platform
